/*
 * Helpers for placing widgets by hand. Positions are given in dialog units scaled from a font.
 * Growth shares stored as widget properties are applied by GrowChildren when a window changes
 * size. Button texts get mnemonics that do not clash. Integer control ids are stored as a property
 * and found again, and a uniform text get and set works across several widget kinds. GrowChildren
 * moves only children that carry a growth property set by SetGrowth.
 */
#include "uibase/Controls.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cmath>

namespace r27 {

QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height) {
    const QFontMetrics metrics(font);
    const int unitX = metrics.averageCharWidth();
    const int unitY = metrics.height();
    // A horizontal unit is a quarter of the average character width and a vertical unit an eighth
    // of the line height. With widths of 8 px and a height of 16 px, x = 10 gives 20 px and y = 12
    // gives 24 px. Multiplication comes before the truncating division.
    return QRect(x * unitX / 4, y * unitY / 8, width * unitX / 4, height * unitY / 8);
}

QSize DialogUnitsToPixels(const QFont& font, int width, int height) {
    return DialogUnitsToPixels(font, 0, 0, width, height).size();
}

void PlaceInDialogUnits(QWidget* control, int x, int y, int width, int height) {
    const QWidget* parent = control->parentWidget();
    // The parent's font is used so that siblings share one scale; a widget without a parent uses
    // its own font.
    control->setGeometry(
        DialogUnitsToPixels(parent != nullptr ? parent->font() : control->font(), x, y, width, height));
}

namespace {
constexpr const char* GrowthProperty = "r27Growth";
constexpr const char* LaidOutForProperty = "r27LaidOutFor";

// lround rounds halves away from zero, so Share(0.5, 3) is 2.
int Share(double share, int extra) {
    return int(std::lround(share * extra));
}
} // namespace

void SetGrowth(QWidget* control, Growth growth) {
    control->setProperty(GrowthProperty, QVariant::fromValue(QList<double>{growth.moveX, growth.growX,
                                                                           growth.moveY, growth.growY}));
}

// Gives each side as a fraction of the region. With a region from x = 0 and 200 wide, a place at x
// = 50 and 100 wide gives moveX 0.25 and growX 0.5. A region extent of zero or less gives 0.
Growth ScaleWithin(const QRect& place, const QRect& region) {
    const auto share = [](int value, int whole) { return whole > 0 ? double(value) / whole : 0.0; };
    return Growth{.moveX = share(place.x() - region.x(), region.width()),
                  .growX = share(place.width(), region.width()),
                  .moveY = share(place.y() - region.y(), region.height()),
                  .growY = share(place.height(), region.height())};
}

void GrowChildren(QWidget* window, QSize templateSize, QSize size) {
    const QVariant laidOut = window->property(LaidOutForProperty);
    // The last size laid out is remembered on the window, so each call moves children only by the
    // change since then. The first call measures from the template size.
    const QSize from = laidOut.isValid() ? laidOut.toSize() : templateSize;
    window->setProperty(LaidOutForProperty, size);
    if (from == size) {
        return;
    }
    // The extra space is the size beyond the template. Each step moves by the difference of two
    // rounded shares, so rounding never adds up. With growX 0.5 and extra widths of 0, then 3,
    // then 5, a child grows by 2 and then by 1: 3 in total, which equals Share(0.5, 5).
    const int oldWidth = from.width() - templateSize.width();
    const int newWidth = size.width() - templateSize.width();
    const int oldHeight = from.height() - templateSize.height();
    const int newHeight = size.height() - templateSize.height();
    // Only direct children move; grandchildren move with their parents.
    const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        const QVariant growth = child->property(GrowthProperty);
        if (!growth.isValid()) {
            continue;
        }
        const QList<double> shares = growth.value<QList<double>>();
        // A growth property that does not hold four shares is ignored.
        if (shares.size() != 4) {
            continue;
        }
        const auto delta = [](double share, int before, int after) {
            return Share(share, after) - Share(share, before);
        };
        QRect place = child->geometry();
        place.translate(delta(shares[0], oldWidth, newWidth), delta(shares[2], oldHeight, newHeight));
        place.setWidth(place.width() + delta(shares[1], oldWidth, newWidth));
        place.setHeight(place.height() + delta(shares[3], oldHeight, newHeight));
        child->setGeometry(place);
    }
}

// Each "&" is dropped and the character after it is kept, so "&&" gives "&" and "&File" gives
// "File". A lone "&" at the end is kept.
QString WithoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

// Returns the lower-cased character after the first single "&". "&&" is skipped as an escaped
// ampersand, and a text without a mark gives a null QChar.
QChar MnemonicOf(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] != u'&') {
                return text[i + 1].toLower();
            }
            ++i;
        }
    }
    return QChar();
}

// Marks that already exist are collected first, so new ones never repeat them. Buttons that
// already have a mark are left alone. Earlier buttons in the list get first choice, and a button
// with no unused letter or digit gets no mark.
void GiveMnemonics(const QList<QAbstractButton*>& buttons) {
    QList<QChar> taken;
    for (const QAbstractButton* button : buttons) {
        if (const QChar marked = MnemonicOf(button->text()); !marked.isNull()) {
            taken << marked;
        }
    }
    for (QAbstractButton* button : buttons) {
        const QString text = button->text();
        if (!MnemonicOf(text).isNull()) {
            continue;
        }
        // Word beginnings first, then any letter.
        qsizetype chosen = -1;
        // For "Save as" with "s" taken, the first pass picks "a" of "as"; if "a" is also taken,
        // the second pass picks "v".
        for (const bool wordStart : {true, false}) {
            for (qsizetype i = 0; i < text.size() && chosen < 0; ++i) {
                const bool startsWord = i == 0 || !text[i - 1].isLetterOrNumber();
                if (text[i].isLetterOrNumber() && (startsWord || !wordStart) &&
                    !taken.contains(text[i].toLower())) {
                    chosen = i;
                }
            }
        }
        if (chosen < 0) {
            continue;
        }
        taken << text[chosen].toLower();
        QString marked = text;
        marked.replace(QStringLiteral("&"), QStringLiteral("&&"));
        // Every "&" before the chosen letter became two.
        const qsizetype doubled = text.left(chosen).count(u'&');
        // For "R&&D tools" with "r" taken, "D" at index 3 starts a word after the "&". Two "&"
        // come before it, so the mark goes in at 5, giving "R&&&&&D tools".
        marked.insert(chosen + doubled, u'&');
        button->setText(marked);
    }
}

void SetControlId(QWidget* control, int id) {
    control->setProperty(ControlIdProperty, id);
}

int ControlId(const QWidget* control) {
    const QVariant id = control->property(ControlIdProperty);
    // Controls without an id give -1.
    return id.isValid() ? id.toInt() : -1;
}

// findChildren searches all descendants, not only direct children. The first control in that order
// with a matching id wins, and searching for -1 finds the first control without an id.
QWidget* FindControl(const QWidget* window, int id) {
    if (window == nullptr) {
        return nullptr;
    }
    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ControlId(child) == id) {
            return child;
        }
    }
    return nullptr;
}

void SetControlText(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else {
        // Any other widget kind gets its window title set, and ControlText reads that title back.
        control->setWindowTitle(text);
    }
}

QString ControlText(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
        return group->title();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
        return edit->text();
    }
    return control->windowTitle();
}

} // namespace r27
