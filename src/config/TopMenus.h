// The four top menus, hidden during start-up and shown again when it is done.
#pragma once

#include "platform/Ports.h"

namespace shb {

inline void SetTopMenusVisible(MainWindow& window, bool visible) {
    for (const TopMenu menu : {TopMenu::CopyRight, TopMenu::Limit, TopMenu::KaFa, TopMenu::Dmx})
        window.SetTopMenuVisible(menu, visible);
}

}  // namespace shb
