#pragma once

#include <QWidget>

#include <array>

class QFrame;
class QScrollArea;
class QTabBar;

namespace r27 {

class CFormViewDefault;
class CFormViewFn1;
class CFormViewFn2;
class CFormViewMouse;
class CFormViewCustom;
class CFormViewMacro;

// The view's tab control: a row of six tabs over the six editor pages, of which exactly one is shown.
// It owns the pages; clicking a tab shows that tab's page. A page fills the room under the tabs, and
// scrolls where the room is less than the page needs.
class CTabViews : public QWidget {
    Q_OBJECT
public:
    static constexpr int PageCount = 6;

    explicit CTabViews(QWidget* parent = nullptr);

    // Places the pages under the tabs (the tabs must exist) and shows page 0.
    void InitPages();

    QTabBar* TabBar() const { return tabBar; }
    int ShownPage() const { return shownPage; }
    QWidget* Page(int index) const { return pages.at(static_cast<std::size_t>(index)); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    CFormViewDefault* const defaultPage;
    CFormViewFn1* const fn1Page;
    CFormViewFn2* const fn2Page;
    CFormViewMouse* const mousePage;
    CFormViewCustom* const customPage;
    CFormViewMacro* const macroPage;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPage(int index);
    void PlacePages();

    QTabBar* tabBar;
    QFrame* pane;
    const std::array<QWidget*, PageCount> pages;
    std::array<QScrollArea*, PageCount> scrollAreas{};
    int shownPage = 0;
};

} // namespace r27
