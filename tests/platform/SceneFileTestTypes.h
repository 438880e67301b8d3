/*
 * Supplies the behaviours, value types and registry names that scene-file tests build on. Each
 * type lists its fields, and Receiver also its methods, in a static Describe, which ties a name in
 * a file to a C++ member. Enum names and asset paths are handled by template specialisations
 * instead. While a scene runs, hooks append to the shared events list and Receiver appends to its
 * own heard list, so tests compare plain strings to see what ran and in which order. RegisterTypes
 * must run before a scene that uses these types is loaded.
 */
#pragma once

// Small behaviour types that scene-file tests author in their fixtures.

#include <string>
#include <vector>

#include "platform/core/scene/Behaviour.h"
#include "platform/core/time/CallbackList.h"
#include "platform/core/scene/ObjectTemplate.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/reflect/TypeRegistry.h"

namespace ragdash::platform::sftest {

// An inline variable is one object for the whole program, so entries survive from one test to the
// next unless a test clears them.
inline std::vector<std::string> events;

// The numbers are not consecutive: 2 to 4 name nothing, so a position in the list cannot stand in
// for the value. Sweet is third but has the value 5.
enum class Flavour { Plain = 0, Spicy = 1, Sweet = 5 };

// A file in the assets, read as an asset path.
struct AssetFile {
  std::string path;
};

}  // namespace ragdash::platform::sftest

// Pairs each name with its number and must be kept in step with the enum by hand. The
// specialisation has to be visible before Everything describes its Flavour fields, which is why
// the sftest namespace is closed and reopened around it.
template <>
struct ragdash::platform::EnumNames<ragdash::platform::sftest::Flavour> {
  static EnumNameTable Table() { return {{"Plain", 0}, {"Spicy", 1}, {"Sweet", 5}}; }
};

// Lets AssetFile be used as a described field although it has no Describe: the reader fills path
// directly as an asset path.
template <>
struct ragdash::platform::FieldTraits<ragdash::platform::sftest::AssetFile> {
  static void Read(FieldReader& reader, ragdash::platform::sftest::AssetFile& value) { reader.ReadAssetPath(value.path); }
};

namespace ragdash::platform::sftest {

// A plain value and not a behaviour, yet described the same way, so it can be nested in a field.
// Everything holds one directly and a list of others.
struct Stop {
  std::string label;
  Vector2 at;
  Ref<SceneObject> marker;
  static void Describe(TypeBuilder<Stop>& t) {
    t.Field("label", &Stop::label).Field("at", &Stop::at).Field("marker", &Stop::marker);
  }
};

// Records each call it gets as one line of text. Its methods cover a call without an argument and
// calls with a string, an int, a float, a bool and an object, so a line shows both which overload
// of the callback was reached and what value arrived.
class Receiver : public Behaviour {
 public:
  std::string label;
  std::vector<std::string> heard;
  void Ping() { heard.push_back("Ping"); }
  void Show(const std::string& text) { heard.push_back("Show " + text); }
  void Level(int n) { heard.push_back("Level " + std::to_string(n)); }
  // std::to_string writes six decimals, so 0.5 is heard as "Volume 0.500000".
  void Volume(float v) { heard.push_back("Volume " + std::to_string(v)); }
  void Toggle(bool on) { heard.push_back(on ? "Toggle on" : "Toggle off"); }
  // A null object is a valid argument and is heard as "Point none".
  void Point(SceneObject* o) { heard.push_back("Point " + (o ? o->Name() : std::string("none"))); }

  // Only label is described as a field; heard is purely a record made at run time.
  static void Describe(TypeBuilder<Receiver>& t) {
    t.Field("label", &Receiver::label)
        .Method("Ping", &Receiver::Ping)
        .Method("Show", &Receiver::Show)
        .Method("Level", &Receiver::Level)
        .Method("Volume", &Receiver::Volume)
        .Method("Toggle", &Receiver::Toggle)
        .Method("Point", &Receiver::Point);
  }
};

// Another type, so references by type have something to skip.
class Marker : public Behaviour {
 public:
  int weight = 0;
  static void Describe(TypeBuilder<Marker>& t) { t.Field("weight", &Marker::weight); }
};

class Everything : public Behaviour {
 public:
  // Several start values are unlikely ones, such as -1 and "unset", so a field that was read can
  // be told from one that was left alone.
  int count = -1;
  float speed = -1;
  bool on = false;
  std::string title = "unset";
  Vector2 offset;
  Vector3 spot;
  Quaternion turn;
  Color tint;
  Color hexTint;
  Color hexAlpha;
  Color opaque;
  Flavour flavour = Flavour::Plain;
  Flavour flavourByNumber = Flavour::Plain;
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<Stop> stops;
  Stop single;
  Ref<SceneObject> target;
  Ref<SceneObject> nothing = nullptr;
  Ref<Receiver> receiver;
  Ref<Receiver> receiverById;
  Ref<Receiver> firstReceiver;
  Ref<Behaviour> anyBehaviour;
  std::vector<Ref<SceneObject>> targets;
  CallbackList onDone;
  TemplateRef rowTemplate;
  TemplateRef badgeTemplate;
  TemplateRef noTemplate;
  AssetFile picture;
  // Starts away from zero, so a value that was kept differs from one that was reset.
  Vector3 untouched{7, 8, 9};

  // A member can be set from a file only if it is listed here, so a new field needs both its
  // declaration and a line in this chain.
  static void Describe(TypeBuilder<Everything>& t) {
    t.Field("count", &Everything::count)
        .Field("speed", &Everything::speed)
        .Field("on", &Everything::on)
        .Field("title", &Everything::title)
        .Field("offset", &Everything::offset)
        .Field("spot", &Everything::spot)
        .Field("turn", &Everything::turn)
        .Field("tint", &Everything::tint)
        .Field("hexTint", &Everything::hexTint)
        .Field("hexAlpha", &Everything::hexAlpha)
        .Field("opaque", &Everything::opaque)
        .Field("flavour", &Everything::flavour)
        .Field("flavourByNumber", &Everything::flavourByNumber)
        .Field("numbers", &Everything::numbers)
        .Field("words", &Everything::words)
        .Field("stops", &Everything::stops)
        .Field("single", &Everything::single)
        .Field("target", &Everything::target)
        .Field("nothing", &Everything::nothing)
        .Field("receiver", &Everything::receiver)
        .Field("receiverById", &Everything::receiverById)
        .Field("firstReceiver", &Everything::firstReceiver)
        .Field("anyBehaviour", &Everything::anyBehaviour)
        .Field("targets", &Everything::targets)
        .Field("onDone", &Everything::onDone)
        .Field("rowTemplate", &Everything::rowTemplate)
        .Field("badgeTemplate", &Everything::badgeTemplate)
        .Field("noTemplate", &Everything::noTemplate)
        .Field("picture", &Everything::picture)
        .Field("untouched", &Everything::untouched);
  }
};

// Notes its creation (and whether its partner reference is already set) and its first frame.
class Probe : public Behaviour {
 public:
  Ref<Probe> partner;
  static void Describe(TypeBuilder<Probe>& t) { t.Field("partner", &Probe::partner); }

 protected:
  // With no partner set the entry ends after the object's name, so the " sees " part tells whether
  // references were resolved before this hook.
  void OnCreate() override {
    events.push_back("create " + Object().Name() + (partner ? " sees " + partner->Object().Name() : ""));
  }
  void OnFirstFrame() override { events.push_back("first " + Object().Name()); }
};

// The root behaviour of the template in the fixtures: references into and out of the copy.
class Linker : public Behaviour {
 public:
  Ref<Receiver> label;
  Ref<SceneObject> self;
  Ref<SceneObject> outside;
  Ref<Receiver> hud;
  CallbackList onPress;
  // Not described, so it does not come from a file; OnCreate sets it.
  bool labelSetAtCreate = false;

  static void Describe(TypeBuilder<Linker>& t) {
    t.Field("label", &Linker::label)
        .Field("self", &Linker::self)
        .Field("outside", &Linker::outside)
        .Field("hud", &Linker::hud)
        .Field("onPress", &Linker::onPress);
  }

 protected:
  // Takes down the state of label at this very moment. Looking at label later could not show
  // whether it was set before or after the hook.
  void OnCreate() override {
    labelSetAtCreate = static_cast<bool>(label);
    events.push_back("create " + Object().Name());
  }
};

// Registered but not creatable from a file.
class Abstract : public Behaviour {
 public:
  // The pure virtual method means no object of this type can be constructed, although the type
  // itself can be registered.
  virtual void Act() = 0;
};

// Names in files carry the prefix Sf and differ from the class names, so Receiver is written as
// "SfReceiver".
inline void RegisterTypes() {
  auto& registry = TypeRegistry::Global();
  registry.Register<Receiver>("SfReceiver");
  registry.Register<Marker>("SfMarker");
  registry.Register<Everything>("SfEverything");
  registry.Register<Probe>("SfProbe");
  registry.Register<Linker>("SfLinker");
  registry.Register<Abstract>("SfAbstract");
}

}  // namespace ragdash::platform::sftest
