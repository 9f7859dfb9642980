#pragma once
// The refresh strip that a pulled list opens above itself: a busy indicator and a line of text,
// hidden until the pull. The news and Twitter tabs each own one.

#include "skins/Palette.h"

#include "platform/ui/BusyIndicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

struct RefreshStrip {
    static inline const QString ReleaseText = QStringLiteral("Release to refresh");

    // Made as children of `parent`, with the names gpRefresh, biRefresh and liRefresh.
    static RefreshStrip make(QWidget *parent)
    {
        RefreshStrip s;
        s.group = new QWidget(parent);
        s.group->setObjectName(QStringLiteral("gpRefresh"));
        auto *row = new QHBoxLayout(s.group);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        s.busy = new platform::ui::BusyIndicator(s.group);
        s.busy->setObjectName(QStringLiteral("biRefresh"));
        s.busy->setFixedSize(22, 22);
        s.busy->hide();
        s.label = new QLabel(ReleaseText, s.group);
        s.label->setObjectName(QStringLiteral("liRefresh"));
        s.label->setStyleSheet(palette::sheet(u"color: @text;"));
        row->addWidget(s.busy);
        row->addWidget(s.label);
        row->addStretch();
        s.group->hide();
        return s;
    }

    QWidget *group = nullptr;
    platform::ui::BusyIndicator *busy = nullptr;
    QLabel *label = nullptr;
};
