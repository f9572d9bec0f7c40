// Development hooks driven by the environment (see README, "Development"):
//   SHB_TIMING=1               print "SHB_TIMING shown|ready <epoch ms>" to stderr
//   SHB_SCREENSHOT=file.png    grab the window (and an open box as file-box.png), then quit
//   SHB_SCREENSHOT_MS=N        when, in ms after start (default 3000)
//   SHB_SCREENSHOT_MENU=CopyRight|Limit|KaFa   open that information menu first
//   SHB_SCREENSHOT_ASK=0|1|2:text              tick a style, type the text and ask
#pragma once

namespace shb {

class FormMain;

void ArmDevHooks(FormMain& form);

}  // namespace shb
