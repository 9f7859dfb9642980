#pragma once
// The supporters' forum tab's first screen: the configured forum page in the web view, with
// back and forward through the page's history.

#include "views/WebPageTab.h"

#include "platform/ui/UiEvents.h"

class QToolButton;

class CorvaneForums : public WebPageTab {
    Q_OBJECT
public:
    static inline const QString DefaultTitle = QStringLiteral("Forum");

    explicit CorvaneForums(AppContext &context, QWidget *parent = nullptr);

    [[nodiscard]] QToolButton *btPrevPage() const { return m_btPrevPage; }
    [[nodiscard]] QToolButton *btNextPage() const { return m_btNextPage; }

protected:
    [[nodiscard]] std::optional<QString> firstPage() const override;
    void webViewMade(platform::web::StageWebView &view) override;

    void locationChangedHandler();
    void btPrevPage_clickHandler();
    void btNextPage_clickHandler();
    void button1_clickHandler();
    void view1_backKeyPressedHandler(const platform::ui::BackKeyPressedEvent &event);

private:
    QToolButton *m_btPrevPage;
    QToolButton *m_btNextPage;
    platform::Subscriptions m_subscriptions;
};
