#pragma once
// The match-day tab's first screen: the live scores page, and the live table through a pair of
// buttons, with the busy indicator showing while a chosen page loads.

#include "views/WebPageTab.h"

class QToolButton;

class MatchDay : public WebPageTab {
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("Matchday Live");
    static inline const QString LiveScoresLabel = QStringLiteral("Live Scores");
    static inline const QString LiveTableLabel = QStringLiteral("Live Table");

    explicit MatchDay(AppContext &context, QWidget *parent = nullptr);

    [[nodiscard]] QToolButton *btLiveScores() const { return m_btLiveScores; }
    [[nodiscard]] QToolButton *btLiveTable() const { return m_btLiveTable; }
    [[nodiscard]] const std::optional<QRect> &tempViewport() const { return m_tempViewport; }

protected:
    [[nodiscard]] std::optional<QString> firstPage() const override;
    void webViewMade(platform::web::StageWebView &view) override;

    void btToggleFeeds_clickHandler(const QToolButton *button);
    void loadedPage();

private:
    QToolButton *m_btLiveScores;
    QToolButton *m_btLiveTable;
    std::optional<QRect> m_tempViewport;
    platform::Subscriptions m_subscriptions;
};
