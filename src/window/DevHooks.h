// Development hooks driven by the environment (see README, "Development"):
//   SHB_TIMING=1               print "SHB_TIMING shown|ready <epoch ms>" to stderr
//   SHB_SCREENSHOT=file.png    grab the window (and an open box as file-box.png, and on
//                              a real display the screen as file-screen.png), then quit
//   SHB_SCREENSHOT_MS=N        when, in ms after start (default 3000)
//   SHB_SCREENSHOT_MENU=CopyRight|Limit|KaFa   open that information menu at N/2
//   SHB_SCREENSHOT_CONTEXT=input               open the input box's context menu at N/2
//   SHB_SCREENSHOT_ASK=0|1|2:text              at N/2, or once start-up is done, tick a
//                              style, type the text and ask; the shot is N/2 after the answer
// Built only with the build option SHB_DEV_HOOKS.
#pragma once

namespace shb {

class FormMain;

void ArmDevHooks(FormMain& form);

}  // namespace shb
