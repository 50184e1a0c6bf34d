#pragma once

// Registers the stream types of the dialogs: TDialog, TInputLine, TButton,
// TCluster, TRadioButtons, TCheckBoxes, TListBox, TStaticText, TLabel,
// THistory, TParamText and TMultiCheckBoxes. Calling it again is harmless.
void RegisterDialogs();
// Registers the input validators: TPXPictureValidator, TFilterValidator,
// TRangeValidator and TStringLookupValidator.
void RegisterValidate();
// Registers the list viewer with the views' types.
void RegisterListViewer();
