/*
 * Numbers the commands, broadcasts and help contexts as plain 16-bit constants.
 */
#pragma once
#include <cstdint>

// The platform's command numbers. Only 0 to 255 can be disabled.
enum : uint16_t {
  // TGroup::Execute runs on while its end state is 0, so this value cannot end a modal run.
  cmValid = 0,
  cmQuit = 1,
  cmError = 2,
  cmMenu = 3,
  cmClose = 4,
  cmZoom = 5,
  cmResize = 6,
  cmNext = 7,
  cmPrev = 8,
  cmHelp = 9,
  cmOK = 10,
  cmCancel = 11,
  cmYes = 12,
  cmNo = 13,
  cmDefault = 14,
  cmCut = 20,
  cmCopy = 21,
  cmPaste = 22,
  cmUndo = 23,
  cmClear = 24,
  cmTile = 25,
  cmCascade = 26,
  cmNew = 30,
  cmOpen = 31,
  cmSave = 32,
  cmSaveAs = 33,
  cmSaveAll = 34,
  cmChDir = 35,
  cmDosShell = 36,
  cmCloseAll = 37,
  // Broadcasts.
  cmReceivedFocus = 50,
  // TGroup::Valid puts this one to the current view alone, and only if that has ofValidate.
  cmReleasedFocus = 51,
  cmCommandSetChanged = 52,
  cmScrollBarChanged = 53,
  cmScrollBarClicked = 54,
  cmSelectWindowNum = 55,
  cmListItemSelected = 56,
  cmRecordHistory = 60,
};

// Help contexts.
enum : uint16_t {
  hcNoContext = 0,
  hcDragging = 1,
};
