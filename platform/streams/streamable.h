#pragma once

class TStream;

// An object that can be written to an object stream and read back: its class
// is registered with a TStreamRec, it has a constructor from a stream and a
// Store that writes what that constructor reads.
class TStreamable {
 public:
  virtual ~TStreamable() = default;
  virtual void Store(TStream& stream) const = 0;
};
