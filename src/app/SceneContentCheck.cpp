/*
 * Checks the scenes, interface font, sounds and catalogue under an assets directory against one
 * another and returns each mismatch as a line of text. Run has the scene files loaded one at a
 * time and, while a scene is up, copies out its facts, the races it names and what would stop a
 * race in it. The checks that span scenes work on these copies afterwards, because the scene
 * objects are gone by then. The helpers append to a shared list of problems and carry on, so one
 * run reports many faults; a catalogue that cannot be read ends only the catalogue's own check.
 */
#include "app/SceneContentCheck.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "data/Catalogue.h"
#include "frontend/CarShowroomManager.h"
#include "frontend/CareerPanel.h"
#include "frontend/RagdollShowroomManager.h"
#include "frontend/StartQuickRace.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/scene/Scene.h"
#include "platform/core/scene/SceneObject.h"
#include "platform/core/log/TextFormat.h"
#include "platform/scenefile/SceneFiles.h"
#include "platform/ui/TextLabel.h"
#include "platform/window/FontAtlas.h"
#include "race/Globals.h"
#include "race/PlayerCar.h"
#include "race/RaceManager.h"
#include "race/Vehicle.h"

namespace ragdash::app {
namespace {

using platform::Format;

// Built from the object upwards, each parent put in front: a Lamp under Hall under Root gives
// "Root/Hall/Lamp". Siblings of the same name share a path, so it serves for messages and not as a
// key.
std::string PathOf(const platform::SceneObject& object) {
  std::string path = object.Name();
  for (const platform::SceneObject* p = object.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// A race that names a scene, and where it is written.
struct RaceUse {
  // The file of the scene that holds the reference, not of the scene it names.
  std::string file;
  std::string place;
  std::string race;
  // The name as the component stores it; it may match no scene at all, which Run finds out once
  // the walk is over.
  std::string scene;
};

// Why the player could not drive a race in this scene; empty when it can.
std::string RaceProblem(platform::Scene& scene) {
  // Only the first obstacle is returned. Each text starts with a verb because Run puts it behind
  // "the race scene of ...", so a new one must read on from there.
  if (scene.FindBehaviours<RaceManager>(true).empty()) return "holds no RaceManager to run the race";
  auto globals = scene.FindBehaviours<Globals>(true);
  if (globals.empty()) return "holds no Globals naming the player's car";
  // The first Globals found decides; a further one in the same scene is not looked at.
  platform::SceneObject* car = globals.front()->playerTransform.Get();
  if (!car) return "has no player's car: Globals.playerTransform names no object";
  Vehicle* vehicle = car->GetBehaviour<Vehicle>();
  if (!vehicle || vehicle->isAI)
    return Format("has no player's car: Globals.playerTransform names \"{0}\", which is no Vehicle the player drives "
                  "(a Vehicle with isAI false)",
                  PathOf(*car));
  return {};
}

// An unset reference becomes an empty name instead of being dropped, so names[i] still belongs to
// objects[i]: three references with the middle one unset give "A", "", "C". CompareModels goes by
// position and would report wrong entries if the list closed up.
std::vector<std::string> NamesOf(const std::vector<platform::Ref<platform::SceneObject>>& objects) {
  std::vector<std::string> names;
  for (const auto& object : objects) names.push_back(object ? object->Name() : std::string());
  return names;
}

// What the catalogue checks compare, copied out of a scene before it is taken down.
struct SceneFacts {
  std::string file;
  bool race = false;  // holds a race manager
  struct Ladder {
    // The object's path and ": CareerPanel"; CheckLadder appends ".races[i]" to it.
    std::string place;
    std::vector<RaceInfo> races;
    // Length of the button list, unset entries included. It lets CheckLadder tell an entry that is
    // unset from a list that is too short.
    std::size_t buttons = 0;
    std::vector<std::size_t> missingButtons;  // races whose button names no ladder button
  };
  std::vector<Ladder> ladders;
  // One pair for each component, so two showrooms in a scene are compared separately.
  std::vector<std::pair<std::string, std::vector<std::string>>> carModels, driverModels, carDesigns;  // place, names
};

// Everything is taken by value, names in place of objects, so the result holds no pointer into the
// scene and can outlive it.
SceneFacts FactsOf(const std::string& file, platform::Scene& scene) {
  SceneFacts facts;
  facts.file = file;
  facts.race = !scene.FindBehaviours<RaceManager>(true).empty();
  for (CareerPanel* ladder : scene.FindBehaviours<CareerPanel>(true)) {
    SceneFacts::Ladder l{PathOf(ladder->Object()) + ": CareerPanel", ladder->races, ladder->raceButtons.size(), {}};
    // The length test has to come before the index. With five races and four buttons, of which
    // button 1 is unset, this collects 1 and 4. Buttons beyond the last race are not reported.
    for (std::size_t i = 0; i < ladder->races.size(); ++i)
      if (i >= ladder->raceButtons.size() || !ladder->raceButtons[i]) l.missingButtons.push_back(i);
    facts.ladders.push_back(std::move(l));
  }
  for (CarShowroomManager* m : scene.FindBehaviours<CarShowroomManager>(true))
    facts.carModels.emplace_back(PathOf(m->Object()) + ": CarShowroomManager.carModels", NamesOf(m->carModels));
  for (RagdollShowroomManager* m : scene.FindBehaviours<RagdollShowroomManager>(true))
    facts.driverModels.emplace_back(PathOf(m->Object()) + ": RagdollShowroomManager.ragdollModels", NamesOf(m->ragdollModels));
  for (PlayerCar* car : scene.FindBehaviours<PlayerCar>(true))
    facts.carDesigns.emplace_back(PathOf(car->Object()) + ": PlayerCar.carDesign", NamesOf(car->carDesign));
  return facts;
}

// A list of models against the catalogue's names, in order: a stored index means one model.
void CompareModels(const std::string& file, const std::string& place, const std::vector<std::string>& have,
                   const std::vector<std::string>& want, const char* what, std::vector<std::string>& problems) {
  // Runs to the longer list so that a surplus on either side shows. Because position counts, one
  // entry left out shifts the rest: "A", "C" against "A", "B", "C" reports index 1 as differing
  // and index 2 as absent.
  for (std::size_t i = 0; i < std::max(have.size(), want.size()); ++i) {
    if (i < have.size() && i < want.size() && have[i] == want[i]) continue;
    // The index is below the longer length, so once it is past one list it is surely inside the
    // other; that is what makes want[i] valid here and have[i] in the next branch.
    if (i >= have.size())
      problems.push_back(Format("{0}: {1}: the catalogue's {2} {3} \"{4}\" is not here (it holds {5})", file, place, what, i,
                                want[i], have.size()));
    else if (i >= want.size())
      problems.push_back(Format("{0}: {1}[{2}]: \"{3}\" is no {4} of the catalogue (it lists {5})", file, place, i, have[i],
                                what, want.size()));
    else
      problems.push_back(Format("{0}: {1}[{2}]: \"{3}\" where the catalogue's {4} {2} is \"{5}\"", file, place, i, have[i],
                                what, want[i]));
  }
}

// A null catalogue means the assets have none; the buttons are still checked then.
void CheckLadder(const SceneFacts& facts, const SceneFacts::Ladder& ladder, const Catalogue* catalogue,
                 std::vector<std::string>& problems) {
  // The message splits on the list's length: with four buttons, index 1 "names no ladder button",
  // while index 4 "is missing: 4 buttons".
  for (std::size_t i : ladder.missingButtons)
    problems.push_back(Format("{0}: {1}.races[{2}]: the race \"{3}\" has no button (raceButtons[{2}] {4})", facts.file,
                              ladder.place, i, ladder.races[i].name,
                              i < ladder.buttons ? "names no ladder button" : Format("is missing: {0} buttons", ladder.buttons)));
  if (!catalogue) return;
  const auto& career = catalogue->career;
  // Races are paired by position, not by name, so two swapped races are reported at both places.
  for (std::size_t i = 0; i < std::max(career.size(), ladder.races.size()); ++i) {
    if (i >= ladder.races.size()) {
      problems.push_back(Format("{0}: {1}.races: the catalogue's career race {2} \"{3}\" is not on the ladder", facts.file,
                                ladder.place, i, career[i].name));
      // Without this the line below would read past the end of the ladder's races.
      continue;
    }
    const RaceInfo& race = ladder.races[i];
    if (i >= career.size()) {
      problems.push_back(Format("{0}: {1}.races[{2}]: the race \"{3}\" is no career race of the catalogue", facts.file,
                                ladder.place, i, race.name));
      // Likewise for career[i], which does not exist for a surplus race.
      continue;
    }
    const Catalogue::Race& want = career[i];
    // Two values in the catalogue must equal the ladder's weakest and strongest exactly, with no
    // tolerance. Without a pair the ladder must hold 0 and 0, which the message calls the track's
    // skills. A list of another length counts as no pair here; CheckCatalogue reports it when the
    // race's track is known.
    const bool bandDiffers = want.skill.size() == 2
                                 ? race.weakestSkill != want.skill[0] || race.strongestSkill != want.skill[1]
                                 : race.weakestSkill != 0 || race.strongestSkill != 0;
    if (bandDiffers)
      problems.push_back(Format("{0}: {1}.races[{2}]: \"{3}\" deals skills {4} to {5}, the catalogue's career race {2} {6}",
                                facts.file, ladder.place, i, race.name, race.weakestSkill, race.strongestSkill,
                                want.skill.size() == 2 ? Format("{0} to {1}", want.skill[0], want.skill[1])
                                                       : std::string("the track's")));
    // Separate from the skill test, so a race that differs in both gets two messages.
    if (race.name != want.name || race.sceneName != want.track || race.raceMode != want.mode || race.laps != want.laps ||
        race.opponentsCount != want.opponents || race.reward.moneyReward != want.prize)
      problems.push_back(Format("{0}: {1}.races[{2}]: \"{3}\" ({4}, {5}, {6} laps, {7} opponents, {8}) differs from the "
                                "catalogue's career race {2} \"{9}\" ({10}, {11}, {12} laps, {13} opponents, {14})",
                                facts.file, ladder.place, i, race.name, race.sceneName, ToString(race.raceMode), race.laps,
                                race.opponentsCount, race.reward.moneyReward, want.name, want.track, ToString(want.mode),
                                want.laps, want.opponents, want.prize));
  }
}

// The scenes against the catalogue: each entry reaches its scene and showroom, and each race
// scene and ladder race is an entry of it.
void CheckCatalogue(const std::string& assetsDir, const std::map<std::string, SceneFacts>& scenes,
                    std::vector<std::string>& problems) {
  Catalogue catalogue;
  const bool hasCatalogue = std::filesystem::exists(Catalogue::PathIn(assetsDir));
  if (hasCatalogue) {
    // A missing catalogue is no problem, but one that exists and fails to read gives its error
    // alone: comparing against a half-filled catalogue would only add false reports.
    if (std::string error = Catalogue::Read(assetsDir, catalogue); !error.empty()) {
      problems.push_back(error);
      return;
    }
  }
  // Points at the local above, so it must not be kept beyond this call.
  const Catalogue* known = hasCatalogue ? &catalogue : nullptr;
  for (const auto& [name, facts] : scenes)
    for (const auto& ladder : facts.ladders) CheckLadder(facts, ladder, known, problems);
  if (!known) return;
  // Kept in catalogue order, since CompareModels matches by index; the tracks are only looked up,
  // so a set does for them.
  std::vector<std::string> cars, drivers;
  std::set<std::string> tracks;
  for (const auto& car : catalogue.cars) cars.push_back(car.name);
  for (const auto& driver : catalogue.drivers) drivers.push_back(driver.name);
  const std::string catalogueFile = Catalogue::PathIn(assetsDir);
  for (std::size_t i = 0; i < catalogue.tracks.size(); ++i) {
    const std::string& scene = catalogue.tracks[i].scene;
    tracks.insert(scene);
    // The map holds just the scenes that were built, so a track whose file exists but failed to
    // load is reported here too.
    auto found = scenes.find(scene);
    if (found == scenes.end())
      problems.push_back(Format("{0}: tracks[{1}]: the track \"{2}\" has no scene (no {3} built)", catalogueFile, i, scene,
                                platform::SceneFiles::ScenePath(assetsDir, scene)));
    else if (!found->second.race)
      problems.push_back(Format("{0}: the catalogue's track \"{1}\" is no race scene: it holds no RaceManager",
                                found->second.file, scene));
  }
  for (std::size_t i = 0; i < catalogue.career.size(); ++i) {
    const Catalogue::Race& race = catalogue.career[i];
    // The loop below does not stop at a match: if two tracks share a scene, the last one is used.
    const Catalogue::Track* track = nullptr;
    for (const auto& t : catalogue.tracks)
      if (t.scene == race.track) track = &t;
    // The tests form a chain, so a race gets at most one message from it, and the later ones may
    // rely on the track being found. The skill's length is tested before its values: 0.3 to 0.8
    // and 0.5 to 0.5 pass, 0.8 to 0.3 and 0 to 0.5 do not, and an empty list is allowed.
    if (!track) {
      problems.push_back(Format("{0}: career[{1}]: the race \"{2}\" names the track \"{3}\", which is no track of the catalogue",
                                catalogueFile, i, race.name, race.track));
    } else if (!race.skill.empty() &&
               (race.skill.size() != 2 || race.skill[0] <= 0 || race.skill[0] > race.skill[1] || race.skill[1] > 1)) {
      problems.push_back(Format("{0}: career[{1}].skill: the race \"{2}\" needs [weakest, strongest], 0 < weakest <= "
                                "strongest <= 1", catalogueFile, i, race.name));
    } else if ((race.mode == RaceMode::Sprint) != track->pointToPoint) {
      // A sprint runs from a start to a finish elsewhere; the other modes go round.
      problems.push_back(Format("{0}: career[{1}]: the {2} race \"{3}\" is on \"{4}\", a {5}", catalogueFile, i,
                                ToString(race.mode), race.name, race.track,
                                track->pointToPoint ? "point-to-point road" : "circuit"));
    }
  }
  // Gathered over all scenes and judged after the loop, as one scene with a ladder or showroom is
  // enough.
  bool ladder = false, carShowroom = false, driverShowroom = false;
  for (const auto& [name, facts] : scenes) {
    // The reverse of the track loop above: there a track lacks its scene, here a race scene lacks
    // its track.
    if (facts.race && !tracks.count(name))
      problems.push_back(Format("{0}: the race scene \"{1}\" is no track of the catalogue ({2})", facts.file, name,
                                catalogueFile));
    for (const auto& [place, names] : facts.carModels) CompareModels(facts.file, place, names, cars, "car", problems);
    for (const auto& [place, names] : facts.driverModels) CompareModels(facts.file, place, names, drivers, "driver", problems);
    for (const auto& [place, names] : facts.carDesigns) CompareModels(facts.file, place, names, cars, "car", problems);
    ladder = ladder || !facts.ladders.empty();
    carShowroom = carShowroom || !facts.carModels.empty();
    driverShowroom = driverShowroom || !facts.driverModels.empty();
  }
  // A catalogue section with no entries asks for no ladder or showroom.
  if (!catalogue.career.empty() && !ladder)
    problems.push_back(catalogueFile + ": no scene holds a career ladder (CareerPanel) for the catalogue's career");
  if (!catalogue.cars.empty() && !carShowroom)
    problems.push_back(catalogueFile + ": no scene holds a car showroom (CarShowroomManager) for the catalogue's cars");
  if (!catalogue.drivers.empty() && !driverShowroom)
    problems.push_back(catalogueFile + ": no scene holds a driver showroom (RagdollShowroomManager) for the catalogue's drivers");
}

// Pads to at least four hex digits: 0x41 and 0x1F600 give "U+0041, U+1F600".
std::string Characters(const std::vector<std::uint32_t>& codepoints) {
  std::string list;
  for (std::uint32_t cp : codepoints) list += Format("{0}U+{1:04X}", list.empty() ? "" : ", ", cp);
  return list;
}

// The interface font, when the assets hold it; its characters that the game's own texts
// (numbers, times, places, names) take are checked at once.
std::unique_ptr<platform::FontAtlas> LoadFont(const std::string& assetsDir, std::vector<std::string>& problems) {
  const std::string file = assetsDir + "/" + platform::FontAtlas::kInterfaceFont;
  std::error_code error;
  // A missing font is not a problem: null goes back without a message, and Run then skips the
  // glyph check of the labels.
  if (!std::filesystem::is_regular_file(file, error)) return nullptr;
  std::string why;
  auto font = platform::FontAtlas::Load(file, &why);
  if (!font) {
    problems.push_back(why);
    return nullptr;
  }
  std::string ascii;
  // Space to "~", codes 32 to 126, the printable ASCII characters. They are tested as one string
  // so that all the gaps land in one message, and the font is still returned for the labels.
  for (char c = ' '; c < 127; ++c) ascii += c;
  if (auto missing = font->MissingGlyphs(ascii); !missing.empty())
    problems.push_back(Format("{0}: no glyph for {1}, which the game's own texts use (scripts/make-font remakes the font)",
                              file, Characters(missing)));
  return font;
}

// Sees the text a label holds in the scene as built. Text set while the game runs is covered only
// by the ASCII check in LoadFont.
void CheckGlyphs(const platform::FontAtlas& font, const std::string& file, platform::Scene& scene,
                 std::vector<std::string>& problems) {
  for (platform::TextLabel* label : scene.FindBehaviours<platform::TextLabel>(true))
    if (auto missing = font.MissingGlyphs(label->Text()); !missing.empty())
      problems.push_back(Format("{0}: {1}: TextLabel.text \"{2}\": the interface font has no glyph for {3} "
                                "(scripts/make-font remakes the font)",
                                file, PathOf(label->Object()), label->Text(), Characters(missing)));
}

// Every sound file of <assets>/sounds decodes: the game only logs a clip it cannot load, and
// the race goes on without it.
void CheckSounds(const std::string& assetsDir, std::vector<std::string>& problems) {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::path(assetsDir) / "sounds";
  if (!std::filesystem::is_directory(directory, error)) return;
  std::vector<std::filesystem::path> files;
  // Looks at this directory alone, not its subdirectories, and matches the extensions in lower
  // case. If the directory cannot be opened the error code leaves the loop empty instead of
  // throwing.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.is_regular_file() && (entry.path().extension() == ".ogg" || entry.path().extension() == ".wav"))
      files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the messages in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    // Inside the loop, so one bad file does not hide those after it. The loaded clip is dropped;
    // only whether loading throws matters.
    try {
      platform::AudioClip::Load(file.string());
    } catch (const std::exception& e) {
      problems.push_back(e.what());
    }
  }
}

}  // namespace

std::vector<std::string> SceneContentCheck::Run(const std::string& assetsDir) {
  const std::string directory = assetsDir + "/scenes";
  std::vector<RaceUse> uses;
  // Filled for menus and other scenes without a race as well, which is no fault in them; an entry
  // counts only once some race names that scene.
  std::map<std::string, std::string> raceProblems;  // by scene name
  std::map<std::string, std::string> files;          // scene name -> file, for those that built
  std::map<std::string, SceneFacts> facts;           // by scene name
  // A list of its own because the callback fills it while the call that produces the main list is
  // still running.
  std::vector<std::string> fontProblems;
  const auto font = LoadFont(assetsDir, fontProblems);
  auto problems = platform::SceneFiles::CheckDirectory(directory, assetsDir, [&](const std::string& file, platform::Scene& scene) {
    // The file name without directory and extension, which is the form in which races and tracks
    // name a scene.
    const std::string name = std::filesystem::path(file).stem().string();
    if (font) CheckGlyphs(*font, file, scene, fontProblems);
    files[name] = file;
    facts[name] = FactsOf(file, scene);
    for (CareerPanel* ladder : scene.FindBehaviours<CareerPanel>(true))
      for (std::size_t i = 0; i < ladder->races.size(); ++i)
        uses.push_back({file, Format("{0}: CareerPanel.races[{1}].sceneName", PathOf(ladder->Object()), i),
                        ladder->races[i].name, ladder->races[i].sceneName});
    for (StartQuickRace* quick : scene.FindBehaviours<StartQuickRace>(true))
      uses.push_back({file, PathOf(quick->Object()) + ": StartQuickRace.raceInfo.sceneName", quick->raceInfo.name,
                      quick->raceInfo.sceneName});
    if (std::string problem = RaceProblem(scene); !problem.empty()) raceProblems[name] = problem;
  });
  // Scenes already reported as unfit: if three races lead to the same one, it gets one message,
  // worded with the first of them.
  std::set<std::string> reported;
  for (const RaceUse& use : uses) {
    const std::string path = platform::SceneFiles::ScenePath(assetsDir, use.scene);
    std::error_code error;
    // Tested for each use, so every reference to a missing scene is reported at its own place.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
      problems.push_back(Format("{0}: {1}: the race \"{2}\" names the scene \"{3}\", and there is no such scene (no file {4})",
                                use.file, use.place, use.race, use.scene, path.empty() ? std::string("of that name") : path));
      continue;
    }
    auto problem = raceProblems.find(use.scene);
    // The insert must stay last, as it marks the scene as reported. A scene that has a file but
    // did not build has no entry in raceProblems and is passed over here.
    if (problem == raceProblems.end() || !files.count(use.scene) || !reported.insert(use.scene).second) continue;
    // Starts with the file of the unfit scene; the file in brackets is the one whose race leads
    // there.
    problems.push_back(Format("{0}: the race scene of \"{1}\" ({2}: {3}) {4}", files[use.scene], use.race, use.file,
                              use.place, problem->second));
  }
  problems.insert(problems.end(), fontProblems.begin(), fontProblems.end());
  CheckSounds(assetsDir, problems);
  CheckCatalogue(assetsDir, facts, problems);
  return problems;
}

}  // namespace ragdash::app
