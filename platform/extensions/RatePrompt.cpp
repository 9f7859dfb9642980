/*
 * Counts launches in an INI file and puts up a card with three buttons once the count reaches the
 * next asking point. The constructor loads the stored state, and each incrementLaunches() counts,
 * saves and then decides whether to show. The stage and the texts have to be set before that call,
 * since a launch counted before create() cannot prompt. A button or the back key over the stage
 * leads to answer(), which postpones or ends the asking, saves again and takes the card down.
 */
#include "platform/extensions/RatePrompt.h"

#include "platform/extensions/StageOverlay.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace platform::extensions {

namespace {

const QString LaunchesKey = QStringLiteral("launches");
const QString NextAskKey = QStringLiteral("nextAsk");
const QString FinishedKey = QStringLiteral("finished");

// Dims the window and holds the prompt's card in its middle.
class PromptOverlay final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Alpha 150 of 255 is about 59 % black, so the window stays visible beneath.
        p.fillRect(rect(), QColor(0, 0, 0, 150));
    }
};

QLabel *plainLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // QLabel guesses the format by default; plain text shows a "<" in a caller's text as it is.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString LocalRatePrompt::defaultStorePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("rate-prompt.ini"));
}

LocalRatePrompt::LocalRatePrompt(QString storePath, QObject *parent)
    : QObject(parent), m_storePath(std::move(storePath))
{
    m_writer.setMaxThreadCount(1);
    load();
}

LocalRatePrompt::~LocalRatePrompt()
{
    m_writer.waitForDone();
    // With a stage the overlay is the window's child and without one it has no parent, so it is
    // deleted here. If the window went first, the pointer is already null and this does nothing.
    delete m_prompt.data();
}

void LocalRatePrompt::load()
{
    const QSettings store(m_storePath, QSettings::IniFormat);
    bool ok = false;
    const int launches = store.value(LaunchesKey).toInt(&ok);
    // A missing, unreadable or negative count starts from 0. The next asking point must be above
    // 0, or it falls back to FirstAsk, so an empty store asks at launch 3.
    m_launches = ok && launches >= 0 ? launches : 0;
    const int next = store.value(NextAskKey).toInt(&ok);
    m_nextAsk = ok && next > 0 ? next : FirstAsk;
    m_finished = store.value(FinishedKey).toBool();
}

void LocalRatePrompt::save()
{
    // Written on the prompt's own thread: a settings file is committed to disk (fsync), which
    // costs the launch's first moments several milliseconds on the GUI thread. One thread keeps
    // the saves in order; the prompt waits for them when it goes. A store that cannot be written
    // leaves the count to this run; nothing else depends on it.
    m_writer.start([path = m_storePath, launches = m_launches, nextAsk = m_nextAsk, finished = m_finished] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSettings store(path, QSettings::IniFormat);
        store.setValue(LaunchesKey, launches);
        store.setValue(NextAskKey, nextAsk);
        store.setValue(FinishedKey, finished);
        store.sync();
    });
}

void LocalRatePrompt::setStage(QWidget *window)
{
    // Taking the top-level window lets a caller pass any child widget and still have the whole
    // window covered.
    m_stage = window ? window->window() : nullptr;
}

void LocalRatePrompt::create(const QString &storeId, const QString &title, const QString &message,
                             const QString &rateLabel, const QString &laterLabel, const QString &neverLabel)
{
    m_storeId = storeId;
    m_title = title;
    m_message = message;
    m_rateLabel = rateLabel;
    m_laterLabel = laterLabel;
    m_neverLabel = neverLabel;
    m_created = true;
}

void LocalRatePrompt::incrementLaunches()
{
    ++m_launches;
    save();
    // At or past the asking point, not just on it: if launch 3 is counted before create(), launch
    // 4 still asks. An unanswered prompt leaves the point where it was, so the next run asks
    // again.
    if (m_created && !m_finished && m_launches >= m_nextAsk)
        show();
}

bool LocalRatePrompt::isShowing() const
{
    return m_prompt && m_prompt->isVisible();
}

void LocalRatePrompt::show()
{
    if (m_prompt)
        return;
    // Over a stage the overlay is a dimming child that holds a separate card; without one, a
    // single dialog window is both overlay and card.
    QWidget *overlay = m_stage ? new PromptOverlay(m_stage) : new QWidget(nullptr, Qt::Dialog);
    overlay->setObjectName(QStringLiteral("ratePrompt"));
    auto *card = m_stage ? new QWidget(overlay) : overlay;
    card->setObjectName(QStringLiteral("ratePromptCard"));
    // A child widget paints no background by default, so the dimming would show through the card.
    // The fixed colours keep the text dark on white under a dark system theme too.
    card->setAutoFillBackground(true);
    QPalette pal = card->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x1a, 0x1a, 0x1a));
    card->setPalette(pal);

    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 14);
    column->setSpacing(12);
    QLabel *title = plainLabel(m_title, QStringLiteral("title"), card);
    QFont big = title->font();
    big.setPixelSize(20);
    big.setBold(true);
    title->setFont(big);
    column->addWidget(title);
    column->addWidget(plainLabel(m_message, QStringLiteral("message"), card));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto addButton = [&](const QString &text, const QString &name, Answer a) {
        auto *b = new QPushButton(text, card);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        // The answer is captured by value, because the lambda's parameter is gone by the time of
        // the click.
        connect(b, &QPushButton::clicked, this, [this, a] { answer(a); });
        buttons->addWidget(b);
    };
    addButton(m_neverLabel, QStringLiteral("neverButton"), Answer::Never);
    addButton(m_laterLabel, QStringLiteral("laterButton"), Answer::Later);
    addButton(m_rateLabel, QStringLiteral("rateButton"), Answer::Rate);
    column->addLayout(buttons);

    if (m_stage) {
        // Equal stretches above and below centre the card vertically, while its width follows the
        // window less the margins: 360 pixels leave 312.
        auto *centre = new QVBoxLayout(overlay);
        centre->setContentsMargins(24, 24, 24, 24);
        centre->addStretch(1);
        centre->addWidget(card);
        centre->addStretch(1);
        // No layout of the stage manages the overlay, so it is sized by hand here; the
        // StageOverlay below follows later resizes.
        overlay->setGeometry(m_stage->rect());
        overlay->show();
        overlay->raise();
        // The back key answers "Later", as leaving a system dialog would.
        new StageOverlay(overlay, [this] { answer(Answer::Later); });
    } else {
        overlay->show();
    }
    m_prompt = overlay;
}

void LocalRatePrompt::answer(Answer a)
{
    switch (a) {
    case Answer::Rate:
        // No store to open on this platform; a rated app does not ask again.
        m_finished = true;
        break;
    case Answer::Later:
        // Counted from the current launch, not from the old asking point: "Later" at launch 3 asks
        // at 6, and at launch 5 asks at 8.
        m_nextAsk = m_launches + AskAgainAfter;
        break;
    case Answer::Never:
        m_finished = true;
        break;
    }
    save();
    if (QWidget *leaving = m_prompt.data()) {
        // Cleared before the widget goes, so isShowing() is false at once and show() can build a
        // new prompt while the old one awaits deletion.
        m_prompt = nullptr;
        leaving->hide();
        // Later: the pressed button belongs to it.
        leaving->deleteLater();
    }
}

} // namespace platform::extensions
