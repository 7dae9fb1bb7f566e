// The bike's own crash detector on the real default bike, and the level-9
// stabiliser volumes.

#include <string>

#include "bike/BikeFixture.h"
#include "bike/StableBikeLevel9.h"
#include "bike/StableBikeLevel9Disable.h"
#include "bike/player.h"
#include "platform/audio/AudioSource.h"
#include "session/OverAllGameMannager.h"

namespace rr::test {
namespace {

// Hands contacts and trigger entries straight to the crash detector on the bike's body, then
// checks what the touch set off, at once or after simulated time. The constructor spawns the bike
// 20 units up and switches gravity off on its bodies, so it does not drop onto the things the
// tests create. The crash state lives in static flags of Motorcycle_Controller, so a test that
// wants several crashes has to clear it between touches. The last test uses the same bike to drive
// the two stabiliser volumes through their trigger hooks.
class PlayerTest : public BikeFixture {
 protected:
  PlayerTest() {
    bike = &spawn({0, 20, 0});
    for (Rigidbody* rb : bike->gameObject().getComponentsInChildren<Rigidbody>()) rb->setUseGravity(false);
    step();
  }
  player& sensor() { return *bike->body->gameObject().getComponent<player>(); }
  // Touches `o` with the bike's body, as the physics would report it.
  void touch(GameObject& o) {
    // Only the touched object and its collider are filled in; a detector that came to read more of
    // the contact would find just the defaults here.
    Collision c;
    c.gameObject = &o;
    c.collider = o.getComponent<Collider>();
    sensor().onContactBegin(c);
  }
  GameObject& thing(const std::string& name, const std::string& tag, Transform* parent = nullptr) {
    // With no position given, things stay well below the bike; they meet it only through the hooks
    // the tests call.
    GameObject& o = world().create(name, parent);
    o.setTag(tag);
    o.addComponent<BoxCollider>();
    return o;
  }
  Motorcycle_Controller* bike = nullptr;
};

TEST_F(PlayerTest, TouchingAnythingButABikeOrRollingDrumsCrashesTheBike) {
  struct Case {
    const char* root;  // the touched object's root ("" when it is a root itself)
    const char* tag;
    bool crashes;
  };
  for (const Case& k : {Case{"", "Untagged", true}, Case{"", "Breakable", true},
                        Case{"OtherBike7", "Untagged", false}, Case{"Bikes", "Player", false},
                        Case{"", "RollingDrums", false}, Case{"Stage3", "Untagged", true}}) {
    SCOPED_TRACE(std::string(k.root) + "/" + k.tag);
    // Clearing crash alone lets the next row crash again; crashed keeps what an earlier row set.
    Motorcycle_Controller::crash = false;
    // An empty root string gives a null parent, so the thing is its own root, under the name
    // "Wall".
    Transform* parent = *k.root ? &world().create(k.root).transform() : nullptr;
    GameObject& o = thing("Wall", k.tag, parent);
    log().clearHistory();
    touch(o);
    // Spared objects are logged too, so this line proves a contact and not a crash. The history is
    // cleared for each row, or an earlier row's line would satisfy it.
    EXPECT_TRUE(log().contains("Body is in collision with Wall"));
    EXPECT_EQ(Motorcycle_Controller::crash, k.crashes);
  }
}

TEST_F(PlayerTest, TheDeckOfTheCarrierTheBikeRidesOnIsNoObstacle) {
  GameObject& stage = world().create("Stage3");
  // A thing under "Stage3" crashes the bike in the table above, so what spares this deck is the
  // bike being parented to it.
  GameObject& deck = thing("Carrier", "Untagged", &stage.transform());
  bike->transform().setParent(&deck.transform(), true);
  touch(deck);
  EXPECT_FALSE(Motorcycle_Controller::crash) << "boarded: the frame settles on the deck";
  bike->transform().setParent(nullptr, true);
  touch(deck);
  EXPECT_TRUE(Motorcycle_Controller::crash) << "off board, the deck is like any other thing";
}

TEST_F(PlayerTest, TheCrashSchedulesTheFailureAndStopsTheTimedClock) {
  GameManager::instance->HUDPanel = world().create("HUDPanel");
  auto& clock = world().create("OverAllGameMannager").addComponent<OverAllGameMannager>();
  clock.GameStart = clock.Timmer = true;
  prefs().setInt("MyMode", 1);
  touch(thing("Wall", "Untagged"));
  EXPECT_FALSE(clock.GameStart || clock.Timmer);
  EXPECT_TRUE(sensor().isInvoking("Failed"));
  // 2.9 s leaves the call pending and 0.2 s more, 3.1 s in all, sees it gone: the delay must lie
  // between the two.
  simulate(2.9);
  EXPECT_TRUE(sensor().isInvoking("Failed"));
  simulate(0.2);
  EXPECT_FALSE(sensor().isInvoking("Failed"));
  // The static reference outlives this test, so it is cleared by hand to keep the clock out of the
  // next one.
  OverAllGameMannager::OA_GM.reset();
}

TEST_F(PlayerTest, TheCrashReleasesTheRiderSilencesTheMotorAndHappensOnce) {
  GameObject& hud = world().create("HUDPanel");
  GameManager::instance->HUDPanel = hud;
  touch(thing("Wall", "Untagged"));
  EXPECT_TRUE(Motorcycle_Controller::crash && Motorcycle_Controller::crashed);
  EXPECT_FALSE(Motorcycle_Controller::isControllable);
  EXPECT_FALSE(hud.activeSelf());
  EXPECT_TRUE(GameManager::instance->isCompleted);
  // Each of these must be empty: one joint left over would still tie the rider to the bike.
  EXPECT_FALSE(bike->leftHand || bike->rightHand || bike->leftFoot || bike->rightFoot || bike->hips);
  // The controller's set-up switches this ignoring on; after the crash the rider and the bike can
  // collide.
  EXPECT_FALSE(physics().getIgnoreLayerCollision(layer::kMotorcycle, layer::kRagdoll));
  EXPECT_EQ(bike->body->constraints(), RigidbodyConstraints::kNone);
  auto* motor = bike->body->gameObject().getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(motor->volume(), 0);
  EXPECT_FALSE(motor->enabled());

  // Later contacts: no second crash, but drums still sound and breakables still fly.
  motor->setEnabled(true);
  GameObject& drums = thing("Drums", "RollingDrums");
  auto& drumSound = drums.addComponent<AudioSource>();
  drumSound.clip = AudioClip::sine("drum", 100, 1);
  touch(drums);
  EXPECT_TRUE(drumSound.isPlaying());
  // The motor was switched on by hand above, as a tell: a second crash would have disabled it
  // again, as the first did.
  EXPECT_TRUE(motor->enabled()) << "the crash ran only once";
  GameObject& crate = thing("Crate", "Breakable");
  touch(crate);
  // thing() adds no Rigidbody, so one found here was added by the touch.
  ASSERT_NE(crate.getComponent<Rigidbody>(), nullptr);
  EXPECT_FLOAT_EQ(crate.getComponent<Rigidbody>()->mass(), 100);
  EXPECT_NEAR(crate.getComponent<Rigidbody>()->velocity().x, 100, 1e-3f);
  // A Ref turns false once its object is destroyed, whereas the plain reference could not be used
  // after the simulation.
  Ref<GameObject> gone = crate;
  simulate(5.1);
  EXPECT_FALSE(gone);
}

TEST_F(PlayerTest, OnlyWaterVolumesCountAsATriggerCrash) {
  GameObject& zone = thing("Zone", "fly");
  // The hook is called directly, so the box need not be a trigger. Unlike a contact, an entry that
  // does not count leaves no log line either.
  sensor().onTriggerEnter(*zone.getComponent<Collider>());
  EXPECT_FALSE(Motorcycle_Controller::crash);
  EXPECT_FALSE(log().contains("is in collision with"));
  GameObject& lake = thing("Lake", "Water");
  sensor().onTriggerEnter(*lake.getComponent<Collider>());
  EXPECT_TRUE(log().contains("Body is in collision with Lake"));
  EXPECT_TRUE(Motorcycle_Controller::crash);
}

TEST_F(PlayerTest, Level9VolumesSwitchTheStabiliserForThePlayersBodyOnly) {
  StableBikeLevel9& on = world().create("On").addComponent<StableBikeLevel9>();
  StableBikeLevel9Disable& off = world().create("Off").addComponent<StableBikeLevel9Disable>();
  // A separate object that is no part of the bike; it shows that the volumes ignore other
  // colliders.
  Collider& wheel = *thing("Wheel", "Untagged").getComponent<Collider>();
  Collider& body = *bike->body->gameObject().getComponent<Collider>();
  on.onTriggerEnter(wheel);
  EXPECT_FALSE(bike->is_OverrideControlsLevel9);
  on.onTriggerEnter(body);
  EXPECT_TRUE(bike->is_OverrideControlsLevel9);
  // The flag is on at this point, so a volume that wrongly reacted to the wheel would be seen
  // clearing it.
  off.onTriggerEnter(wheel);
  EXPECT_TRUE(bike->is_OverrideControlsLevel9);
  off.onTriggerEnter(body);
  EXPECT_FALSE(bike->is_OverrideControlsLevel9);
  on.onTriggerStay(body);
  EXPECT_TRUE(bike->is_OverrideControlsLevel9) << "staying inside switches it on again";
}

}  // namespace
}  // namespace rr::test
