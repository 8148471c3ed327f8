#include <QGuiApplication>

#include <gtest/gtest.h>

// The sheet measures and draws text, which needs the font database of a QGuiApplication; the platform
// without a screen serves unless another is named.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
