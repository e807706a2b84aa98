/*
 * Shows one page of a row by moving the pages sideways around the current index. pages_ and pageX_
 * run in parallel and must change together. Additions end in insertPage and page removals in
 * removeChild, and both lay the row out again.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace engine {

PageView* PageView::create() {
    auto* view = new PageView();
    if (!view->init()) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool PageView::init() {
    setTouchEnabled(true);
    setClippingEnabled(true);
    return true;
}

void PageView::addPage(Node* page) {
    insertPage(page, pages_.size());
}

void PageView::insertPage(Node* page, size_t index) {
    // A node that already has a parent is ignored.
    if (!page || page->getParent()) return;
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + static_cast<long>(index), page);
    // The page's own x is recorded before layOutPages moves it; an x set on the page later is
    // overwritten by the next layout.
    pageX_.insert(pageX_.begin() + static_cast<long>(index), page->getPositionX());
    // The base version is named because this class's addChild leads back here and would recurse.
    Widget::addChild(page, page->getLocalZOrder());
    // Otherwise the index is kept, so inserting at 0 while page 1 is current brings the former
    // page 0 into view.
    if (current_ < 0) current_ = 0;
    layOutPages();
}

void PageView::removePage(Node* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    removePageAtIndex(static_cast<size_t>(it - pages_.begin()));
}

void PageView::removePageAtIndex(size_t index) {
    if (index < pages_.size()) removeChild(pages_[index], true);
}

void PageView::removeAllPages() {
    while (!pages_.empty()) removeChild(pages_.back(), true);
}

Node* PageView::getPage(size_t index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

void PageView::setCurrentPageIndex(long index) {
    if (pages_.empty()) return;
    current_ = std::clamp(index, 0L, static_cast<long>(pages_.size()) - 1);
    layOutPages();
}

void PageView::layOutPages() {
    for (size_t i = 0; i < pages_.size(); ++i) {
        // The index is made signed before subtracting, as pages left of the current one need a
        // negative offset: with width 300 and page 1 current, page 0 is shifted by -300.
        float offset = static_cast<float>(static_cast<long>(i) - current_) * contentSize_.width;
        pages_[i]->setPositionX(pageX_[i] + offset);
    }
}

void PageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    layOutPages();
}

void PageView::addChild(Node* child) {
    addPage(child);
}

void PageView::addChild(Node* child, int localZOrder) {
    // Set first because insertPage reads the order from the node.
    if (child) child->setLocalZOrder(localZOrder);
    addPage(child);
}

void PageView::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->setTag(tag);
    addChild(child, localZOrder);
}

void PageView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, localZOrder);
}

void PageView::removeChild(Node* child, bool cleanup) {
    auto it = std::find(pages_.begin(), pages_.end(), child);
    if (it == pages_.end()) {
        Widget::removeChild(child, cleanup);
        return;
    }
    size_t index = static_cast<size_t>(it - pages_.begin());
    pages_.erase(it);
    pageX_.erase(pageX_.begin() + static_cast<long>(index));
    // Both lists have let go of the child by now, since the removal may free it.
    Widget::removeChild(child, cleanup);
    if (pages_.empty())
        current_ = -1;
    else
        current_ = std::min<long>(current_, static_cast<long>(pages_.size()) - 1);
    layOutPages();
}

void PageView::removeAllChildren(bool cleanup) {
    while (!pages_.empty()) removeChild(pages_.back(), cleanup);
    Widget::removeAllChildren(cleanup);
}

}  // namespace engine
