#include "app/CTabViews.h"

#include "pages/CFormViewCustom.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "pages/CFormViewMacro.h"
#include "pages/CFormViewMouse.h"

#include <QFrame>
#include <QProxyStyle>
#include <QScrollArea>
#include <QTabBar>

#include <algorithm>

namespace r27 {
namespace {

// The six tab texts must fit the tab control's width in both languages; the styles' tab padding is meant
// for fewer, shorter tabs.
constexpr int MinimumPageHeight = 120;

class CompactTabStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_TabBarTabHSpace) {
            return QProxyStyle::pixelMetric(metric, option, widget) / 2;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

CTabViews::CTabViews(QWidget* parent)
    : QWidget(parent), defaultPage(new CFormViewDefault(this)), fn1Page(new CFormViewFn1(this)),
      fn2Page(new CFormViewFn2(this)), mousePage(new CFormViewMouse(this)),
      customPage(new CFormViewCustom(this)), macroPage(new CFormViewMacro(this)), tabBar(new QTabBar(this)),
      pane(new QFrame(this)), pages{defaultPage, fn1Page, fn2Page, mousePage, customPage, macroPage} {
    auto* tabStyle = new CompactTabStyle;
    tabStyle->setParent(this);
    tabBar->setStyle(tabStyle);
    tabBar->setDrawBase(false);
    tabBar->setExpanding(false);
    tabBar->setUsesScrollButtons(false);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->lower();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The area itself takes no focus: Tab goes from control to control of the page, and the area
        // scrolls to the one that gets it.
        auto* area = new QScrollArea(this);
        area->setFrameShape(QFrame::NoFrame);
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidgetResizable(true);
        area->setWidget(pages[i]);
        area->hide();
        scrollAreas[i] = area;
    }
    // A tab chosen by mouse or keyboard shows its page. The view relabels the tabs with the bar's signals
    // blocked, so a relabel never changes the shown page.
    connect(tabBar, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0 && index < PageCount && index != shownPage) {
            ShowPage(index);
        }
    });
}

void CTabViews::InitPages() {
    shownPage = 0;
    for (QScrollArea* area : scrollAreas) {
        area->hide();
    }
    PlacePages();
    scrollAreas[0]->raise();
    scrollAreas[0]->show();
}

void CTabViews::ShowPage(int index) {
    scrollAreas[std::size_t(shownPage)]->hide();
    shownPage = index;
    scrollAreas[std::size_t(shownPage)]->show();
    Page(shownPage)->setFocus();
}

QSize CTabViews::sizeHint() const {
    QSize page;
    for (const QWidget* each : pages) {
        page = page.expandedTo(each->sizeHint());
    }
    return QSize(std::max(page.width(), tabBar->sizeHint().width()),
                 tabBar->sizeHint().height() + page.height())
        .grownBy(QMargins(1, 1, 3, 3));
}

QSize CTabViews::minimumSizeHint() const {
    // All the tabs, and enough of a page to see that it scrolls.
    return QSize(tabBar->sizeHint().width(), tabBar->sizeHint().height() + MinimumPageHeight);
}

void CTabViews::PlacePages() {
    tabBar->setGeometry(0, 0, width(), tabBar->sizeHint().height());
    const int pageTop = tabBar->count() > 0 ? tabBar->tabRect(0).bottom() + 1 : tabBar->height();
    const int pageLeft = tabBar->count() > 0 ? tabBar->tabRect(0).left() : 0;
    pane->setGeometry(0, pageTop - 1, width(), height() - pageTop + 1);
    for (QScrollArea* area : scrollAreas) {
        area->setGeometry(pageLeft + 1, pageTop + 1, width() - pageLeft - 3, height() - pageTop - 3);
    }
}

void CTabViews::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePages();
}

} // namespace r27
