#pragma once
// The podcasts tab's first screen, present when the club has podcasts.

#include "platform/ui/View.h"

struct AppContext;

class CorvanePodcasts : public platform::ui::View {
    Q_OBJECT
public:
    explicit CorvanePodcasts(AppContext &context, QWidget *parent = nullptr);

private:
    AppContext &m_context;
};
