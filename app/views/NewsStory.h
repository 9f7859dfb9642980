#pragma once
// Placeholder screen.

#include "platform/ui/View.h"

struct AppContext;

class NewsStory : public platform::ui::View {
    Q_OBJECT
public:
    explicit NewsStory(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
