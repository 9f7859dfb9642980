#pragma once
// The squad tab's first screen.

#include "platform/ui/View.h"

struct AppContext;

class Squad : public platform::ui::View {
    Q_OBJECT
public:
    explicit Squad(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
