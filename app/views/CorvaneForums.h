#pragma once
// The supporters' forum tab's first screen.

#include "platform/ui/View.h"

struct AppContext;

class CorvaneForums : public platform::ui::View {
    Q_OBJECT
public:
    explicit CorvaneForums(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
