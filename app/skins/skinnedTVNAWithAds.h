#pragma once
// The application skin: the window's background behind everything, and the operations the
// application calls for advertising and the rate prompt.

#include "platform/ui/Skin.h"

class skinnedTVNAWithAds : public platform::ui::Skin {
    Q_OBJECT
public:
    explicit skinnedTVNAWithAds(QWidget *parent = nullptr);

    // Once, when the club configuration has arrived.
    virtual void initSkin();
    // On every change of the selected tab.
    virtual void updatePageCount();
    // An interstitial `delay` milliseconds from now.
    virtual void delayedInterstitial(int delay);

protected:
    void paintEvent(QPaintEvent *e) override;
};
