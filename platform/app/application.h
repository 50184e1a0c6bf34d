#pragma once
#include "platform/app/program.h"

// The application: the program with the platform's services started around it
// (the DOS shell, Tile and Cascade).
class TApplication : public TProgram {
 public:
  TApplication();
  ~TApplication() override;

  void HandleEvent(TEvent& event) override;
  void DosShell();
  void Tile();
  void Cascade();
  virtual void GetTileRect(TRect& rect);
};
