#pragma once
// A virtualised list over an ArrayCollection: only rows in view have renderer widgets, and
// renderers are recycled as rows scroll. Dispatches "change" (IndexChangeEvent) when a tap
// changes the selection, "mouseUp" on every release of a press that began on the list, and then
// "click" (ClickEvent) when that press was a tap: one whose pointer stayed within the platform's
// drag distance (QStyleHints::startDragDistance) of where it went down.
// Scrolling is by drag (mouse or touch; pulling past the top goes below 0 and springs back to
// 0 on release) and by wheel; scroller() reports "verticalScrollPosition" property changes.

#include "platform/collections/ArrayCollection.h"
#include "platform/collections/CollectionEvent.h"
#include "platform/events/EventDispatcher.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

namespace platform::ui {

class ItemRenderer;

// Stands for the list's scrolled content: its property changes are the scroll position's.
class ListScroller : public EventDispatcher {
public:
    static inline const QString VerticalScrollPosition = QStringLiteral("verticalScrollPosition");
    [[nodiscard]] double verticalScrollPosition() const { return m_position; }

private:
    friend class List;
    double m_position = 0;
};

class List : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    using RendererFactory = std::function<ItemRenderer *()>;
    static constexpr int SpringBackDuration = 300; // ms

    explicit List(QWidget *parent = nullptr);
    ~List() override;

    void setItemRendererFactory(RendererFactory factory);
    template <typename T> void setItemRenderer()
    {
        setItemRendererFactory([] { return static_cast<ItemRenderer *>(new T()); });
    }

    void setDataProvider(CollectionPtr collection);
    [[nodiscard]] const CollectionPtr &dataProvider() const { return m_collection; }
    [[nodiscard]] int length() const { return m_collection ? m_collection->length() : 0; }

    // Fixed for the whole list; 0 (the default) takes the first renderer's size hint.
    void setRowHeight(int height);
    [[nodiscard]] int rowHeight() const;

    [[nodiscard]] int selectedIndex() const { return m_selected; }
    // Programmatic: dispatches no "change". Out-of-range indices clear the selection.
    void setSelectedIndex(int index);
    [[nodiscard]] Value selectedItem() const;

    [[nodiscard]] ListScroller &scroller() { return m_scroller; }
    [[nodiscard]] double verticalScrollPosition() const { return m_scroller.m_position; }
    // Clamped to 0..maxVerticalScrollPosition().
    void setVerticalScrollPosition(double position);
    [[nodiscard]] double maxVerticalScrollPosition() const;

    // The row at a point of the list, or -1.
    [[nodiscard]] int indexAt(const QPoint &pos) const;
    // The renderer showing a row, or nullptr when the row is out of view.
    [[nodiscard]] ItemRenderer *rendererAt(int index) const;
    // Renderer widgets made so far, in view and pooled.
    [[nodiscard]] int rendererCount() const { return int(m_all.size()); }
    [[nodiscard]] bool isDragging() const { return m_dragging; }
    [[nodiscard]] bool isSpringingBack() const { return m_spring.state() == QAbstractAnimation::Running; }

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void press(const QPointF &local, const QPointF &global);
    void move(const QPointF &global);
    void release(const QPointF &local, bool cancelled);
    void setPosition(double position);
    void layoutRows(bool rehandAll = false);
    void releaseAllRows();
    ItemRenderer *takeRenderer();
    void onCollectionChange(const collections::CollectionEvent &e);
    void selectRow(int index);
    void measureRowHeight();

    ListScroller m_scroller;
    CollectionPtr m_collection;
    Subscription m_listener;
    RendererFactory m_factory;
    int m_rowHeight = 0;
    int m_measuredRowHeight = 0;

    std::vector<ItemRenderer *> m_all;
    std::vector<ItemRenderer *> m_free;
    // Renderers of the rows in view, m_firstRow first.
    std::vector<ItemRenderer *> m_rows;
    std::vector<ItemRenderer *> m_scratch;
    int m_firstRow = 0;

    int m_selected = -1;
    Value m_selectedItem;

    bool m_pressed = false;
    bool m_dragging = false;
    // The pointer went the drag distance from the press, whichever way: no tap.
    bool m_movedAway = false;
    QPointF m_pressGlobal;
    double m_pressGlobalY = 0;
    double m_pressPosition = 0;
    QPointF m_pressLocal;
    int m_touchId = -1;
    QVariantAnimation m_spring;
};

} // namespace platform::ui
