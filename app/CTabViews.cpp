#include "app/CTabViews.h"

#include "pages/CFormViewCustom.h"
#include "pages/CFormViewDefault.h"
#include "pages/CFormViewFn1.h"
#include "pages/CFormViewFn2.h"
#include "pages/CFormViewMacro.h"
#include "pages/CFormViewMouse.h"

#include <QFrame>
#include <QProxyStyle>
#include <QTabBar>

namespace r27 {
namespace {

// The six tab texts must fit the tab control's width in both languages; the styles' tab padding is meant
// for fewer, shorter tabs.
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
    for (QWidget* page : pages) {
        page->hide();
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
    for (QWidget* page : pages) {
        page->hide();
    }
    PlacePages();
    pages[0]->raise();
    pages[0]->show();
}

void CTabViews::ShowPage(int index) {
    Page(shownPage)->hide();
    shownPage = index;
    QWidget* page = Page(shownPage);
    page->show();
    page->setFocus();
}

void CTabViews::PlacePages() {
    tabBar->setGeometry(0, 0, width(), tabBar->sizeHint().height());
    const int pageTop = tabBar->count() > 0 ? tabBar->tabRect(0).bottom() + 1 : tabBar->height();
    const int pageLeft = tabBar->count() > 0 ? tabBar->tabRect(0).left() : 0;
    pane->setGeometry(0, pageTop - 1, width(), height() - pageTop + 1);
    for (QWidget* page : pages) {
        page->setGeometry(pageLeft + 1, pageTop + 1, width() - pageLeft - 3, height() - pageTop - 3);
    }
}

void CTabViews::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePages();
}

} // namespace r27
