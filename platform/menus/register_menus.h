#pragma once

// Registers the stream types of the menus: 40 TMenuBar, 41 TMenuBox,
// 42 TStatusLine and 43 TMenuPopup.
void RegisterMenus();
