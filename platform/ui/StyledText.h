#pragma once
// Read-only styled text from an HTML fragment, reduced first to paragraphs, breaks, bold, italic,
// underline, headings and shallow lists, and cut at a length (platform/text/DescriptionReducer.h).
// Nothing the fragment names is ever loaded (no image, style sheet or other resource, local or
// remote; images are left out) and no link opens: feeds are not ours.

#include <QTextEdit>

namespace platform::ui {

class StyledText : public QTextEdit {
    Q_OBJECT
public:
    explicit StyledText(QWidget *parent = nullptr);

    // Replaces the text with the fragment converted to styled text.
    void setHtmlFragment(const QString &html);
    // How many resources the fragment named or asked for (and was refused).
    [[nodiscard]] int refusedResources() const;

protected:
    // Nothing here asks for a resource: the document refuses every one itself.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    int m_refused = 0;
};

} // namespace platform::ui
