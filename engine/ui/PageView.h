// A row of pages, one shown at a time. Every child added to the view is a page; pages keep their
// own vertical placement and are laid side by side, the current page at its own x and page i at
// x + (i - current) x view width. Clipping is on, so only the current page can be touched. No
// swiping: the current page changes when the game sets it.
#pragma once

#include <vector>

#include "engine/ui/Widget.h"

namespace engine {

class PageView : public Widget {
  public:
    static PageView* create();
    bool init() override;

    void addPage(Node* page);
    void insertPage(Node* page, size_t index);
    void removePage(Node* page);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    const std::vector<Node*>& getPages() const { return pages_; }
    size_t getPageCount() const { return pages_.size(); }
    // Null when out of range.
    Node* getPage(size_t index) const;

    // Clamped to the pages there are; -1 while there are none.
    void setCurrentPageIndex(long index);
    long getCurrentPageIndex() const { return current_; }
    void scrollToPage(long index) { setCurrentPageIndex(index); }

    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    void setContentSize(const Size& size) override;

  protected:
    PageView() = default;

  private:
    void layOutPages();

    std::vector<Node*> pages_;  // children of this view, in page order
    std::vector<float> pageX_;  // each page's own x, where it stands when current
    long current_ = -1;
};

}  // namespace engine
