#include "installer/script_events.h"

#include <utility>

#include "foundation/dyn_array.h"
#include "installer/progress_filter.h"
#include "runtime/engine_objects.h"
#include "runtime/held.h"
#include "system/critical_section.h"
#include "system/local_time.h"

namespace {

// One registration. The runtime pointer holds one reference, released explicitly where a
// registration is removed; the array's own destruction at exit does not release it.
struct EventRegistration {
  WideString contextName;
  WideString eventName;
  WideString scriptText;
  IScriptRuntime* runtime;
  uint32_t serial;  // increases in registration order; lets a delivery resume after changes
};

struct EventRegistry {
  CriticalSection lock;
  DynArray<EventRegistration, 10> registrations;
  uint32_t nextSerial = 1;
  ProgressFilter progress;  // what ReportProgress delivered last
};

// Constructed during static initialisation, before the program's main routine.
EventRegistry gRegistry;

// Removes the registration at index, moving the later ones down; releases its runtime.
void RemoveAt(int32_t index) {
  DynArray<EventRegistration, 10>& list = gRegistry.registrations;
  const Held<IScriptRuntime> released(list[index].runtime);
  list[index].runtime = nullptr;
  for (int32_t i = index; i + 1 < list.Count(); ++i) list[i] = std::move(list[i + 1]);
  list[list.Count() - 1].runtime = nullptr;
  list.RemoveLast();
}

// Index of the first registration made after the one with serial (the list keeps registration
// order, so serials increase along it).
int32_t FirstAfter(uint32_t serial) {
  const DynArray<EventRegistration, 10>& list = gRegistry.registrations;
  int32_t index = 0;
  while (index < list.Count() && list[index].serial <= serial) ++index;
  return index;
}

template <typename Interface>
Interface* NewEngineObject(const Guid& iid) {
  void* made = nullptr;
  if (CreateEngineObject(kScriptHostClass, iid, &made) != 0) return nullptr;
  return static_cast<Interface*>(made);
}

template <typename Interface>
Interface* QueryAs(IObject* object, const Guid& iid) {
  void* found = nullptr;
  if (!object || object->Query(iid, &found, 1, nullptr) != 0) return nullptr;
  return static_cast<Interface*>(found);
}

// Adds to params the element named after the event with the empty text. False when the engine
// values cannot be made.
bool AddEventElement(IArgumentList* params, const WideString& eventName) {
  const Held<IScriptValueText> element(
      NewEngineObject<IScriptValueText>(kScriptValueTextInterface));
  const Held<IArgumentList> named(QueryAs<IArgumentList>(element.get(), kArgumentListInterface));
  const Held<IScriptValue> value(QueryAs<IScriptValue>(element.get(), kScriptValueInterface));
  const bool made = element && named && value;
  if (made) {
    element->SetText(u"");
    named->SetName(eventName.Data());
    params->AppendValue(value.get());
  }
  return made;
}

// Runs script in context with the list "params" of eventName and payload.
void RunRegistration(IScriptRuntime* runtime, IScriptContext* context,
                     const WideString& eventName, const WideString& script,
                     IScriptValue* payload) {
  const Held<IArgumentList> params(NewEngineObject<IArgumentList>(kArgumentListInterface));
  const Held<IArgumentList> arguments(NewEngineObject<IArgumentList>(kArgumentListInterface));
  Held<IScriptValue> paramsValue;
  if (params && arguments && AddEventElement(params.get(), eventName)) {
    if (payload) params->AppendValue(payload);
    params->SetName(u"params");
    paramsValue.Reset(QueryAs<IScriptValue>(params.get(), kScriptValueInterface));
    if (paramsValue) {
      arguments->AppendValue(paramsValue.get());
      runtime->Run(context, script.Data(), arguments.get());
    }
  }
}

}  // namespace

bool RegisterEvent(const WideString& eventName, const WideString& contextName,
                   const WideString& scriptText, IScriptRuntime* runtime) {
  LockHolder hold(gRegistry.lock);
  // A new registration sees the next progress value, however close to the last one.
  gRegistry.progress = ProgressFilter();
  if (runtime) runtime->AddReference();
  EventRegistration registration{contextName, eventName, scriptText, runtime,
                                 gRegistry.nextSerial++};
  gRegistry.registrations.Add(std::move(registration));
  return true;
}

bool UnregisterEvent(const WideString& eventName, const WideString& contextName) {
  LockHolder hold(gRegistry.lock);
  bool removed = false;
  for (int32_t i = gRegistry.registrations.Count() - 1; i >= 0; --i) {
    const EventRegistration& r = gRegistry.registrations[i];
    if (Compare(r.contextName.Data(), contextName.Data(), false) == 0 &&
        Compare(r.eventName.Data(), eventName.Data(), false) == 0) {
      RemoveAt(i);
      removed = true;
    }
  }
  return removed;
}

bool FireEvent(const WideString& eventName, IScriptValue* payload) {
  LockHolder hold(gRegistry.lock);
  int32_t index = 0;
  while (index < gRegistry.registrations.Count()) {
    const EventRegistration& r = gRegistry.registrations[index];
    if (r.eventName.Length() != 0 && Compare(r.eventName.Data(), eventName.Data(), true) != 0) {
      ++index;
      continue;
    }
    Held<IScriptContext> context;
    if (!r.runtime || r.runtime->ResolveContext(r.contextName.Data(), context.Receive()) != 0 ||
        !context) {
      RemoveAt(index);
      continue;
    }
    // Own copies: the script may remove this very registration while it runs.
    const uint32_t serial = r.serial;
    const WideString script = r.scriptText;
    r.runtime->AddReference();
    const Held<IScriptRuntime> runtime(r.runtime);
    RunRegistration(runtime.get(), context.get(), eventName, script, payload);
    // The context goes before the runtime that resolved it.
    context.Reset();
    index = FirstAfter(serial);
  }
  return true;
}

void ReportProgress(double value) { ReportProgressAt(value, MillisecondsSinceStart()); }

void ReportProgressAt(double value, uint32_t now) {
  LockHolder hold(gRegistry.lock);
  if (!ProgressWorthShowing(&gRegistry.progress, value, now)) return;
  const Held<IScriptValueText> text(NewEngineObject<IScriptValueText>(kScriptValueTextInterface));
  const Held<IScriptValue> payload(QueryAs<IScriptValue>(text.get(), kScriptValueInterface));
  if (text && payload) {
    text->SetText(WideString::Formatted(u"%lf", value).Data());
    FireEvent(WideString(u"installprogress"), payload.get());
  }
}

int32_t EventRegistrationCount() {
  LockHolder hold(gRegistry.lock);
  return gRegistry.registrations.Count();
}

void ClearEventRegistrations() {
  LockHolder hold(gRegistry.lock);
  gRegistry.progress = ProgressFilter();
  while (gRegistry.registrations.Count() > 0) RemoveAt(gRegistry.registrations.Count() - 1);
}
