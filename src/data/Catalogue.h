#pragma once

#include <string>
#include <vector>

#include "data/RaceMode.h"
#include "platform/core/reflect/TypeBuilder.h"

namespace ragdash {

// What the game's checks read of assets/catalogue.json, the one list of the game's content that
// scripts/make-content writes the scenes, showrooms and ladder from. The rest of an entry
// (tuning, looks, layouts) is the scripts' and is skipped here.
struct Catalogue {
  struct Car {
    std::string name;
    int price = 0;
    static void Describe(platform::TypeBuilder<Car>& t) { t.Field("name", &Car::name).Field("price", &Car::price); }
  };
  struct Driver {
    std::string name;
    int price = 0;
    static void Describe(platform::TypeBuilder<Driver>& t) {
      t.Field("name", &Driver::name).Field("price", &Driver::price);
    }
  };
  struct Track {
    std::string scene;
    std::string name;
    // A point-to-point track: the start and the finish stand apart.
    bool pointToPoint = false;
    static void Describe(platform::TypeBuilder<Track>& t) {
      t.Field("scene", &Track::scene).Field("name", &Track::name).Field("pointToPoint", &Track::pointToPoint);
    }
  };
  struct Race {
    std::string name;
    std::string track;  // a track's scene
    RaceMode mode = RaceMode::Circuit;
    int laps = 0;
    int opponents = 0;
    int prize = 0;
    std::vector<float> skill;  // the opponents' band [weakest, strongest]; empty: the track's
    static void Describe(platform::TypeBuilder<Race>& t) {
      t.Field("name", &Race::name)
          .Field("track", &Race::track)
          .Field("mode", &Race::mode)
          .Field("laps", &Race::laps)
          .Field("opponents", &Race::opponents)
          .Field("prize", &Race::prize)
          .Field("skill", &Race::skill);
    }
  };

  std::vector<Car> cars;
  std::vector<Driver> drivers;
  std::vector<Track> tracks;
  std::vector<Race> career;

  static void Describe(platform::TypeBuilder<Catalogue>& t) {
    t.Field("cars", &Catalogue::cars)
        .Field("drivers", &Catalogue::drivers)
        .Field("tracks", &Catalogue::tracks)
        .Field("career", &Catalogue::career);
  }

  static std::string PathIn(const std::string& assetsDir) { return assetsDir + "/catalogue.json"; }
  // Empty when the catalogue of `assetsDir` read into `out`; otherwise what is wrong with it.
  static std::string Read(const std::string& assetsDir, Catalogue& out);
};

}  // namespace ragdash
