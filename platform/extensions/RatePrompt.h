#pragma once
// A "rate this app" prompt: made with its texts, told of each launch, and left to decide for
// itself when to ask. LocalRatePrompt is the desktop stand-in with its own launch count.

#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QWidget>

namespace platform::extensions {

class RatePrompt {
public:
    virtual ~RatePrompt() = default;

    [[nodiscard]] virtual bool isSupported() const = 0;
    // The window the prompt shows over; nullptr lets it show on its own.
    virtual void setStage(QWidget *window) = 0;
    // `storeId` names the app in its store (empty: no store), then the prompt's title and
    // message and its accept, postpone and decline buttons.
    virtual void create(const QString &storeId, const QString &title, const QString &message,
                        const QString &rateLabel, const QString &laterLabel, const QString &neverLabel) = 0;
    // One launch of the app.
    virtual void incrementLaunches() = 0;
};

// Keeps its launch count in a small file of its own. Asks at the 3rd launch; "Later" asks again
// 3 launches on; "Never" and "Rate it" end it. Every button closes it. There is no store here,
// so "Rate it" opens nothing.
class LocalRatePrompt final : public QObject, public RatePrompt {
    Q_OBJECT
public:
    static constexpr int FirstAsk = 3;
    static constexpr int AskAgainAfter = 3;

    // Under the user's data folder (the application's own data location).
    [[nodiscard]] static QString defaultStorePath();

    explicit LocalRatePrompt(QString storePath = defaultStorePath(), QObject *parent = nullptr);
    ~LocalRatePrompt() override;

    [[nodiscard]] bool isSupported() const override { return true; }
    void setStage(QWidget *window) override;
    void create(const QString &storeId, const QString &title, const QString &message,
                const QString &rateLabel, const QString &laterLabel, const QString &neverLabel) override;
    void incrementLaunches() override;

    [[nodiscard]] const QString &storePath() const { return m_storePath; }
    [[nodiscard]] int launches() const { return m_launches; }
    [[nodiscard]] int nextAsk() const { return m_nextAsk; }
    [[nodiscard]] bool isFinished() const { return m_finished; }
    [[nodiscard]] bool isShowing() const;
    // The prompt while it shows, for tests: children "title", "message", "rateButton",
    // "laterButton", "neverButton".
    [[nodiscard]] QWidget *promptWidget() const { return m_prompt; }

private:
    enum class Answer { Rate, Later, Never };
    void load();
    void save();
    void show();
    void answer(Answer a);

    QString m_storePath;
    QString m_storeId;
    QString m_title;
    QString m_message;
    QString m_rateLabel;
    QString m_laterLabel;
    QString m_neverLabel;
    bool m_created = false;
    int m_launches = 0;
    int m_nextAsk = FirstAsk;
    bool m_finished = false;
    QPointer<QWidget> m_stage;
    QPointer<QWidget> m_prompt;
    QThreadPool m_writer;
};

} // namespace platform::extensions
