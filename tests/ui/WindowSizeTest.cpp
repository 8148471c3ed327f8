// The window fits the screens people have: at 100 % a 1366x768 screen, and at 150 % a 1920x1080 one, each
// less a panel. Each case runs the window in a child process of this program whose platform has that
// screen and scale, since both are fixed when the application starts.

#include "tests/ui/FileCommandsFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>

#include <gtest/gtest.h>

namespace r27 {
namespace {

// Set in the child: the screen's width and height in pixels and the room a panel takes off its height.
constexpr const char* ProbeVariable = "R27_WINDOW_PROBE";
// What a window system's title bar takes, in pixels of the screen.
constexpr int TitleBar = 34;

struct ScreenCase {
    int width;
    int height;
    const char* scale;
    int panel;
};

TEST(WindowSize, FitsSmallScreensAtTheirScales) {
    const ScreenCase cases[] = {{1366, 768, "1", 40}, {1920, 1080, "1.5", 40}};
    for (const ScreenCase& c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString config = folder.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens": [{"name": "probe", "x": 0, "y": 0, "width": %1, "height": %2,
                                      "logicalDpi": 96, "logicalBaseDpi": 96}]})")
                       .arg(c.width)
                       .arg(c.height)
                       .toUtf8());
        file.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                           QStringLiteral("offscreen:configfile=") + config);
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(c.scale));
        environment.insert(QString::fromLatin1(ProbeVariable),
                           QStringLiteral("%1,%2,%3").arg(c.width).arg(c.height).arg(c.panel));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=WindowProbe.*")});
        ASSERT_TRUE(child.waitForStarted(10000));
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished();
            ADD_FAILURE() << "the window probe did not finish";
        }
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << c.width << "x" << c.height << " at " << c.scale << ":\n"
                                       << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

class WindowProbe : public FileCommands {};

// In the child: the window opens within the screen, goes down to the room the screen leaves, and there
// shows every key and step without scrolling; a larger window has larger keys.
TEST_F(WindowProbe, FitsTheScreen) {
    const QStringList probe = qEnvironmentVariable(ProbeVariable).split(u',');
    if (probe.size() != 3) {
        GTEST_SKIP() << "runs in the child process of WindowSize";
    }
    const double scale = frame().devicePixelRatioF();
    // The room of the screen, in the window's pixels.
    const QSize room(int(probe[0].toInt() / scale),
                     int((probe[1].toInt() - probe[2].toInt() - TitleBar) / scale));
    EXPECT_LE(frame().width(), room.width());
    EXPECT_LE(frame().height(), int(probe[1].toInt() / scale));
    EXPECT_LE(frame().minimumSizeHint().width(), room.width());
    EXPECT_LE(frame().minimumSizeHint().height(), room.height());

    frame().resize(room);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame().size(), room);
    for (const int tab : {0, 5}) {
        ShowTab(tab);
        QCoreApplication::processEvents();
        auto* area = qobject_cast<QScrollArea*>(View().TabViews()->Page(tab)->parentWidget()->parentWidget());
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0) << "page " << tab << " scrolls at " << scale;
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "page " << tab << " scrolls at " << scale;
    }
    ShowTab(0);
    const QSize small = View().defaultPage->Button(29)->size();
    frame().resize(room + QSize(200, 200));
    QCoreApplication::processEvents();
    EXPECT_GT(View().defaultPage->Button(29)->width(), small.width());
    EXPECT_GT(View().defaultPage->Button(29)->height(), small.height());
    const QRect last = View().defaultPage->Button(29)->geometry();
    EXPECT_TRUE(View().defaultPage->rect().contains(last)) << "the grid keeps to its page";
}

} // namespace
} // namespace r27
