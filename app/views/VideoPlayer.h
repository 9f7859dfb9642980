#pragma once
// The videos tab's first screen.

#include "platform/ui/View.h"

struct AppContext;

class VideoPlayer : public platform::ui::View {
    Q_OBJECT
public:
    explicit VideoPlayer(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
