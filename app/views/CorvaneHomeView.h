#pragma once
// Placeholder screen.

#include "platform/ui/View.h"

struct AppContext;

class CorvaneHomeView : public platform::ui::View {
    Q_OBJECT
public:
    explicit CorvaneHomeView(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
