#pragma once

// Registers the stream types of the dialogs: 10 TDialog, 11 TInputLine,
// 12 TButton, 13 TCluster, 14 TRadioButtons, 15 TCheckBoxes, 16 TListBox,
// 17 TStaticText, 18 TLabel, 19 THistory, 20 TParamText and
// 27 TMultiCheckBoxes. Calling it again is harmless.
void RegisterDialogs();
// Registers the input validators: 80 TPXPictureValidator, 81 TFilterValidator,
// 82 TRangeValidator and 83 TStringLookupValidator.
void RegisterValidate();
// Registers the list viewer, ObjType 5, with the views' types.
void RegisterListViewer();
