/*
 * Keeps one process-wide table of stream types, searched by ObjType or by class. Registration
 * checks a record against both maps before filling either, so a type is in both or in neither. A
 * lookup by class finds the ObjType first and then the single stored record. Nothing here locks
 * the maps, so registration must not overlap with use on other threads.
 */
#include "platform/streams/stream_registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace {

// The registry: every registered type by its ObjType, and the ObjType of every
// registered class, for Put.
struct TStreamRegistry {
  std::map<uint16_t, TStreamRec> byObjType;
  std::unordered_map<std::type_index, uint16_t> byClass;
};

TStreamRegistry& Registry() {
  // Built on the first call, so static initialisers in other files can register types in any
  // order.
  static TStreamRegistry registry;
  return registry;
}

[[noreturn]] void FailRegistration(const char* reason, const TStreamRec& rec) {
  std::fprintf(stderr, "Stream registration failed: %s (ObjType %u, class %s)\n", reason,
               static_cast<unsigned>(rec.objType), rec.cls.name());
  std::abort();
}

}  // namespace

void RegisterType(const TStreamRec& rec) {
  TStreamRegistry& registry = Registry();
  if (rec.objType == 0) FailRegistration("ObjType 0 is the nil object", rec);
  if (!rec.load) FailRegistration("no load constructor", rec);
  if (registry.byObjType.count(rec.objType)) FailRegistration("ObjType registered twice", rec);
  if (registry.byClass.count(rec.cls)) FailRegistration("class registered twice", rec);
  registry.byObjType.emplace(rec.objType, rec);
  registry.byClass.emplace(rec.cls, rec.objType);
}

void RegisterTypeOnce(const TStreamRec& rec) {
  const TStreamRec* known = FindStreamRec(rec.objType);
  // A different class under this ObjType falls through, and RegisterType then aborts on the
  // duplicate.
  if (known && known->cls == rec.cls) return;
  RegisterType(rec);
}

bool IsRegistered(uint16_t objType) { return FindStreamRec(objType) != nullptr; }

const TStreamRec* FindStreamRec(uint16_t objType) {
  const TStreamRegistry& registry = Registry();
  auto it = registry.byObjType.find(objType);
  // The pointer stays valid through later registrations, since std::map does not move its
  // elements, but not past ClearStreamRegistry.
  return it == registry.byObjType.end() ? nullptr : &it->second;
}

const TStreamRec* FindStreamRec(const std::type_info& cls) {
  const TStreamRegistry& registry = Registry();
  auto it = registry.byClass.find(std::type_index(cls));
  return it == registry.byClass.end() ? nullptr : FindStreamRec(it->second);
}

void ClearStreamRegistry() {
  TStreamRegistry& registry = Registry();
  registry.byObjType.clear();
  registry.byClass.clear();
}
