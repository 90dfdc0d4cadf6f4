// The iNES information screen: one full screen of facts about the current
// iNES image (option i), decoded by the image model.
#pragma once

[[noreturn]] void showInesInfo();
