#pragma once
// The Twitter tab's first screen.

#include "platform/ui/View.h"

struct AppContext;

class TwitterFeed : public platform::ui::View {
    Q_OBJECT
public:
    explicit TwitterFeed(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
