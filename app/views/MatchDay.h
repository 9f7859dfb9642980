#pragma once
// The match-day tab's first screen: live scores and the live table.

#include "platform/ui/View.h"

struct AppContext;

class MatchDay : public platform::ui::View {
    Q_OBJECT
public:
    explicit MatchDay(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
