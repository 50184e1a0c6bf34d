#pragma once

// Registers the stream types of the menus: TMenuBar, TMenuBox, TStatusLine
// and TMenuPopup.
void RegisterMenus();
