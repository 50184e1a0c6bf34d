#pragma once
#include <cstdint>
#include <typeindex>
#include <typeinfo>

#include "platform/streams/streamable.h"

class TStream;

// One registered stream type: its ObjType, its class and its load constructor
// (the class's Store is its virtual Store).
struct TStreamRec {
  uint16_t objType;
  std::type_index cls;
  TStreamable* (*load)(TStream& stream);
};

// Makes a TStreamRec for class T, loaded by T's constructor from a stream.
template <class T>
TStreamRec MakeStreamRec(uint16_t objType) {
  return TStreamRec{objType, std::type_index(typeid(T)),
                    [](TStream& s) -> TStreamable* { return new T(s); }};
}

// Registers a stream type. A zero or duplicate ObjType, or a class registered
// under a second ObjType, is a fatal start-up error: the program reports it on
// standard error and aborts.
void RegisterType(const TStreamRec& rec);
// As RegisterType, but a record already registered for the same ObjType and
// the same class is left alone, so that a family's registration procedure can
// be called once per test. Any other clash is still fatal.
void RegisterTypeOnce(const TStreamRec& rec);
template <class T>
void RegisterTypeOnce(uint16_t objType) {
  RegisterTypeOnce(MakeStreamRec<T>(objType));
}
bool IsRegistered(uint16_t objType);
const TStreamRec* FindStreamRec(uint16_t objType);
const TStreamRec* FindStreamRec(const std::type_info& cls);
// Forgets every registration (tests only).
void ClearStreamRegistry();
