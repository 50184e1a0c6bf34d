#pragma once

// Registers the stream types of the view core, TView and TGroup.
void RegisterViewCore();
