#pragma once

// Registers the stream types of the view core: 1 TView and 6 TGroup.
void RegisterViewCore();
