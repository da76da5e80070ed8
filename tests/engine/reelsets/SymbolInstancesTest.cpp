/*
 * Drives the reelset's pool of 3D symbol objects through whole frames and direct requests, then
 * tests the controller, camera rig and viewport those objects carry. In the pool tests a cell is
 * changed first and a drawn frame then makes the reelset match, lock, park or drop the instance,
 * so checks come after Frame(). Direct calls to GetSymbolInstance start a new round with
 * ResetSymbolAvailability instead. Entries are found by cell key, while handles tell whether an
 * object outlived its entry. The later tests build small object trees by hand and tick the engine
 * where work waits for the end of the frame.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/reelsets/HVCameraController.h"
#include "engine/reelsets/HVComponentExtensions.h"
#include "engine/reelsets/OffsetViewport.h"
#include "engine/reelsets/SymbolController.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/Camera.h"
#include "tests/engine/reelsets/RenderFixture.h"

namespace HVEngine::Reelsets::testing {
namespace {
using platform::GameObject;
using platform::Vec3;

constexpr float kEps = 1e-5f;
// A parked instance stays in the pool and is only moved to this local depth, so its z tells
// whether it is shown.
constexpr float kHidden = SymbolController::kHiddenDepth;

// A painted machine on which one cell alone shows a 3D symbol, so the pool holds one entry after a
// frame. Tests with several cases call SetUp again to begin each on a new machine.
class SymbolInstancesTest : public RenderTestBase {
 protected:
  void SetUp() override {
    RenderTestBase::SetUp();
    ASSERT_TRUE(Build());
    Paint();
    // The loop comes first because it writes reel 0 as well. With startup 9 on a strip of ten,
    // index 9 (D) lies in row 0 and row 1 wraps round to index 0, the W.
    for (int r = 0; r < 5; ++r) SetStrip(r, "A,B,C,D,E,A,B,C,D,E", 0);
    // W on reel 0 at strip index 0, shown in row 1.
    SetStrip(0, "W,A,B,C,D,E,A,B,C,D", 9);
    gem = Gem(true, true);
    symbols->GetSymbolData(symbols->GetSymbolID("W"))->prefab3d = gem;
  }

  /// A 3D symbol template at local (1, 2, 3) with a child, with or without a controller.
  GameObject* Gem(bool controller, bool canReset) {
    GameObject* t = GameObject::CreateTemplate("Gem");
    t->GetTransform().SetLocalPosition({1, 2, 3});
    GameObject::Create("glow")->SetParent(t);
    // canReset decides whether a locked instance whose cell is gone is parked for re-use or
    // destroyed. It belongs to the controller, so it has no effect without one.
    if (controller) t->AddComponent<SymbolController>()->canReset = canReset;
    return t;
  }

  /// A rig template with one clip and one no-clip camera, each with a viewport.
  HVCameraController* Rig() {
    GameObject* t = GameObject::CreateTemplate("Rig");
    auto* rig = t->AddComponent<HVCameraController>();
    // The rig's lists refer to the template's own cameras here; an instance's copy needs lists
    // that refer to the copied cameras. The depth of 10 is the base that the depth checks add to.
    for (const char* name : {"clip", "noClip"}) {
      GameObject* cam = GameObject::Create(name);
      cam->SetParent(t);
      auto* camera = cam->AddComponent<platform::Camera>();
      camera->depth = 10;
      cam->AddComponent<OffsetViewport>();
      (std::string(name) == "clip" ? rig->clipCameras : rig->noClipCameras).emplace_back(camera);
    }
    return rig;
  }

  // Looks at the first group only, which is enough while a test uses a single symbol template.
  // Before anything is pooled it gives a shared empty list, which must stay empty.
  std::vector<SymbolInstance>& Pool() {
    static std::vector<SymbolInstance> none;
    return reelset->symbolInstances.empty() ? none : reelset->symbolInstances[0].list;
  }
  // The pointer leads into the pool's vector, so it is good only until an entry is added or
  // removed. Tests that keep it across frames rely on the pool staying at one entry.
  SymbolInstance* ByKey(CellKey key) {
    for (SymbolInstance& s : Pool())
      if (s.name == key) return &s;
    return nullptr;
  }
  // Turns a window row into an index on the reel and gives the cell itself, so a test can set its
  // flags without placing a new symbol.
  ReelSymbol& CellAt(int reel, int row) {
    ReelData& r = reelset->reels[static_cast<std::size_t>(reel)];
    return r.symbols[static_cast<std::size_t>(r.VisibleToReel(row))];
  }
  // Changes the cell alone; the instance that belonged to it is parked or dropped by the next
  // Frame().
  void Replace(int reel, int row, const char* name) {
    reelset->SetReelItem(reel, row, symbols->GetSymbolID(name), true);
  }

  GameObject* gem = nullptr;
};

TEST_F(SymbolInstancesTest, AStillCellKeepsItsInstanceAndAParkedOneComesBackByKey) {
  for (bool controller : {true, false}) {
    SCOPED_TRACE(controller ? "with a controller" : "without a controller");
    SetUp();
    // Swapped in before the first frame, so no instance of the template from SetUp is ever pooled.
    symbols->GetSymbolData(symbols->GetSymbolID("W"))->prefab3d = Gem(controller, true);
    Frame();
    ASSERT_EQ(Pool().size(), 1u);
    SymbolInstance* s = ByKey({0, 1});
    ASSERT_NE(s, nullptr);
    GameObject* object = s->instance.Get();
    GameObject* box = s->container.Get();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetTransform().LocalPosition(), (Vec3{1, 2, 3})) << "the template's own place";
    EXPECT_EQ(box->Parent(), machine) << "parked under the reelset";
    // Parking places are 20 apart in y: the first entry lies at 20, the third at 60.
    EXPECT_EQ(box->GetTransform().LocalPosition(), (Vec3{10, 20, 0}));
    EXPECT_EQ(box->Name(), "Gem");
    // Still: the same instance, not set up again.
    object->GetTransform().SetLocalPosition({5, 5, 5});
    // The place set by hand works as a marker: setting the instance up again would put it back to
    // (1, 2, 3). The object count would show a second copy.
    const int objects = platform::Engine::ObjectCount();
    Frame();
    EXPECT_EQ(ByKey({0, 1})->instance.Get(), object);
    EXPECT_EQ(object->GetTransform().LocalPosition(), (Vec3{5, 5, 5}));
    EXPECT_EQ(platform::Engine::ObjectCount(), objects);
    // A frame without the cell parks it.
    Replace(0, 1, "A");
    Frame();
    EXPECT_EQ(object->GetTransform().LocalPosition().z, kHidden);
    EXPECT_FALSE(ByKey({0, 1})->IsActive());
    // Back again: found by its key and restored.
    Replace(0, 1, "W");
    Frame();
    // One entry and an unchanged object count show that the parked instance was restored and no
    // new one made beside it.
    ASSERT_EQ(Pool().size(), 1u);
    EXPECT_EQ(ByKey({0, 1})->instance.Get(), object);
    EXPECT_EQ(object->GetTransform().LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(platform::Engine::ObjectCount(), objects);
  }
}

TEST_F(SymbolInstancesTest, AnAnimatedCellLocksItsInstanceUntilItIsResetOrDropped) {
  for (bool canReset : {true, false}) {
    SCOPED_TRACE(canReset ? "can reset" : "cannot reset");
    SetUp();
    symbols->GetSymbolData(symbols->GetSymbolID("W"))->prefab3d = Gem(true, canReset);
    // Set before the first frame, so the instance is made for a cell that is already animated and
    // is locked from the start.
    CellAt(0, 1).animated = true;
    Frame();
    SymbolInstance* s = ByKey({0, 1});
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->locked);
    SymbolController* c = s->controller.Get();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->animated) << "a fresh instance for an animated cell starts animating";
    EXPECT_TRUE(c->pendingPlay) << "at the end of the frame";
    EXPECT_EQ(c->owner.Get(), reelset);
    EXPECT_EQ(c->rID, 0);
    EXPECT_EQ(c->sID, 1);
    Frame();
    EXPECT_EQ(ByKey({0, 1})->controller.Get(), c) << "the same instance follows the cell";
    CellAt(0, 1).animated = false;
    Replace(0, 1, "A");
    // Taken before the frame, since the entry may be gone after it. The handle turns false once
    // its object is destroyed, where a raw pointer would dangle.
    const platform::Handle<GameObject> box = ByKey({0, 1})->container;
    Frame();
    if (canReset) {
      ASSERT_EQ(Pool().size(), 1u);
      EXPECT_FALSE(Pool()[0].locked);
      EXPECT_FALSE(c->animated);
      EXPECT_EQ(c->GetTransform().LocalPosition().z, kHidden);
    } else {
      EXPECT_TRUE(Pool().empty());
      EXPECT_FALSE(box) << "destroyed, since it cannot be re-used";
    }
  }
}

TEST_F(SymbolInstancesTest, AStillInstanceWhoseCellStartsAnimatingStartsItsAnimation) {
  // The win display sets a landed 3D symbol animating: the instance drawn
  // still a frame ago is locked for it and counts as fresh, so it animates.
  Frame();
  SymbolInstance* s = ByKey({0, 1});
  ASSERT_NE(s, nullptr);
  SymbolController* c = s->controller.Get();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(s->locked);
  EXPECT_FALSE(c->animated);
  // Only the flag changes. Symbol and key stay the same, so the instance has to be taken over in
  // place rather than joined by a second one.
  CellAt(0, 1).animated = true;
  Frame();
  ASSERT_EQ(ByKey({0, 1}), s) << "the same instance";
  EXPECT_TRUE(s->locked);
  EXPECT_TRUE(c->animated) << "its win animation starts";
}

TEST_F(SymbolInstancesTest, AParkedInstanceGoesOnTheInactiveLayerWhenTheReelsetSaysSo) {
  for (bool inactive : {false, true}) {
    SCOPED_TRACE(inactive ? "useInactiveLayer" : "own layer");
    SetUp();
    reelset->useInactiveLayer = inactive;
    reelset->inactiveLayer = 7;
    Frame();
    GameObject* object = ByKey({0, 1})->instance.Get();
    ASSERT_NE(object, nullptr);
    const int own = object->Layer();
    // If the instance's own layer were 7 as well, the two cases could not be told apart.
    ASSERT_NE(own, 7);
    Replace(0, 1, "A");
    Frame();  // parked
    EXPECT_EQ(object->Layer(), inactive ? 7 : own);
    EXPECT_EQ(object->FindChild("glow")->Layer(), inactive ? 7 : own) << "with its children";
    Replace(0, 1, "W");
    Frame();
    EXPECT_EQ(object->Layer(), own) << "back on its cell, back on the reelset's layer";
  }
}

TEST_F(SymbolInstancesTest, ThreeDSymbolsAreLitWithTheirCell) {
  Frame();
  SymbolController* c = ByKey({0, 1})->controller.Get();
  ASSERT_NE(c, nullptr);
  // Going dark, lit and dark again covers both changes, so a light that sticks in either state
  // fails.
  for (bool lit : {false, true, false}) {
    SCOPED_TRACE(lit ? "lit" : "dimmed");
    CellAt(0, 1).fullBright = lit;
    Frame();
    EXPECT_EQ(c->lightIsOn, lit);
  }
}

TEST_F(SymbolInstancesTest, AnUnlockedRequestTakesALockedInstanceOnlyWhenResetting) {
  bool fresh = false;
  reelset->ResetSymbolAvailability();
  // The two flags ask for a locked instance and for a reset. The container's address is kept
  // instead of the entry's, because the next request may grow the pool and move its entries.
  GameObject* locked = reelset->GetSymbolInstance(gem, nullptr, {0, 1}, true, false, fresh)->container.Get();
  EXPECT_TRUE(fresh);
  reelset->ResetSymbolAvailability();
  // The locked instance has the same key and is available again, yet a plain request passes it
  // over and gets a new one.
  GameObject* other = reelset->GetSymbolInstance(gem, nullptr, {0, 1}, false, false, fresh)->container.Get();
  EXPECT_NE(other, locked);
  reelset->ResetSymbolAvailability();
  // Now an unlocked instance with this key is free too, but resetting takes the locked one,
  // unlocks it and reports it as fresh so that the caller sets it up anew.
  SymbolInstance* reset = reelset->GetSymbolInstance(gem, nullptr, {0, 1}, false, true, fresh);
  EXPECT_EQ(reset->container.Get(), locked);
  EXPECT_TRUE(fresh);
  EXPECT_FALSE(reset->locked);
}

TEST_F(SymbolInstancesTest, CellsEverywhereGetKeysOfTheirOwn) {
  // Rows far above and below the window and reels past the sixteenth: each
  // cell its own instance.
  const CellKey keys[] = {{0, 25}, {1, -5}, {17, 0}, {0, 0}, {16, 24}, {0, -6}, {40, 100}};
  bool fresh = false;
  std::set<GameObject*> containers;
  reelset->ResetSymbolAvailability();
  for (const CellKey& k : keys)
    containers.insert(reelset->GetSymbolInstance(gem, nullptr, k, false, false, fresh)->container.Get());
  EXPECT_EQ(containers.size(), std::size(keys));
  // And next frame each key finds its own again.
  reelset->ResetSymbolAvailability();
  // In a new round the pool already holds an instance for each key, so a fresh one here would mean
  // that a key was not recognised.
  for (const CellKey& k : keys) {
    SymbolInstance* s = reelset->GetSymbolInstance(gem, nullptr, k, false, false, fresh);
    EXPECT_TRUE(s->name == k);
    EXPECT_FALSE(fresh);
  }
}

TEST_F(SymbolInstancesTest, AfterADroppedInstanceTheOthersMoveUpAParkingPlace) {
  bool fresh = false;
  reelset->ResetSymbolAvailability();
  for (int row = 0; row < 3; ++row) reelset->GetSymbolInstance(gem, nullptr, {0, row}, false, false, fresh);
  ASSERT_EQ(Pool().size(), 3u);
  EXPECT_EQ(Pool()[2].container->GetTransform().LocalPosition(), (Vec3{10, 60, 0}));
  // Only the middle entry's object is destroyed. The purge has to notice that without a frame in
  // between, take the entry out and close the gap: the third instance moves from y 60 to 40.
  HVComponent::SafeDestroy(Pool()[1].instance.Get());
  reelset->PurgeSymbolInstances();
  ASSERT_EQ(Pool().size(), 2u);
  EXPECT_TRUE(Pool()[1].name == (CellKey{0, 2}));
  EXPECT_EQ(Pool()[1].container->GetTransform().LocalPosition(), (Vec3{10, 40, 0}));
}

TEST_F(SymbolInstancesTest, PrewarmingTakesLockedInstancesTopRowFirst) {
  const struct {
    int max;
    // A maximum of 0 still takes one instance. With three rows a reel, four keys run down reel 0
    // as {0, 0}, {0, 1}, {0, 2} and go on to {1, 0}.
    std::size_t taken;
  } cases[] = {{0, 1}, {4, 4}};
  for (const auto& c : cases) {
    SetUp();
    reelset->ResetSymbolAvailability();
    reelset->PrewarmSymbolInstances(gem, nullptr, c.max);
    ASSERT_EQ(Pool().size(), c.taken) << c.max;
    EXPECT_TRUE(Pool()[0].locked);
    EXPECT_TRUE(Pool()[0].name == (CellKey{0, 0}));
    EXPECT_TRUE(Pool().back().name == (c.taken == 4 ? CellKey{1, 0} : CellKey{0, 0}));
  }
}

TEST_F(SymbolInstancesTest, TheRigFollowsItsCellAndSwitchesCamerasWithTheLayer) {
  // Set before the first frame, because the cameras are expected on the instance that this frame
  // makes.
  reelset->symbolCameraSetup = Rig();
  reelset->useNoClipLayer = true;
  reelset->noClipLayer = 9;
  Frame();
  SymbolInstance* s = ByKey({0, 1});
  ASSERT_NE(s, nullptr);
  HVCameraController* rig = s->cameras.Get();
  ASSERT_NE(rig, nullptr);
  ASSERT_EQ(rig->clipCameras.size(), 1u);
  platform::Camera* clip = rig->clipCameras[0].Get();
  platform::Camera* noClip = rig->noClipCameras[0].Get();
  ASSERT_NE(clip, nullptr) << "the rig's camera lists point into the copy";
  EXPECT_EQ(&clip->GetGameObject().Parent()->GetTransform(), &rig->GetTransform());
  // Still and fully inside: the no-clip layer and cameras.
  EXPECT_EQ(s->instance->Layer(), 9);
  EXPECT_EQ(s->instance->FindChild("glow")->Layer(), 9);
  EXPECT_TRUE(noClip->GetGameObject().ActiveSelf());
  EXPECT_FALSE(clip->GetGameObject().ActiveSelf());
  // The cell's centre (0.1, 0.5) in the window, as rig offsets.
  const float ox = (0.1f - 0.5f) * rig->horizontalStep, oy = (0.5f - 0.5f) * rig->verticalStep * 3;
  const OffsetViewport* v = clip->GetGameObject().GetComponent<OffsetViewport>();
  EXPECT_NEAR(v->offset.x, ox, kEps);
  EXPECT_NEAR(v->offset.y, oy, kEps);
  // The frustum moves by the offset, keeping the camera's near-plane width.
  const float w = 2 * clip->nearClipPlane * std::tan(clip->fieldOfView * platform::kDegToRad / 2) * clip->aspect;
  EXPECT_NEAR(clip->ProjectionMatrix().m[0][2], -2 * ox / w, 1e-4f);
  // Later cells in reel order draw in front: row 1 of reel 0 is cell 1.
  EXPECT_NEAR(clip->depth, 10 + 1 * 0.0001f, kEps);
  Frame();
  // Without the reset the raises would add up, and the second frame would give 10.0002 instead of
  // 10.0001.
  EXPECT_NEAR(clip->depth, 10 + 1 * 0.0001f, kEps) << "reset before it is raised again";
  // Spinning: back on the reelset's layer behind the clip quads.
  reelset->reels[0].spin = 20;
  Frame();
  EXPECT_EQ(s->instance->Layer(), machine->Layer());
  EXPECT_TRUE(clip->GetGameObject().ActiveSelf());
  EXPECT_FALSE(noClip->GetGameObject().ActiveSelf());
  // Parked: every camera off.
  Replace(0, 1, "A");
  Frame();
  EXPECT_FALSE(clip->GetGameObject().ActiveSelf());
  EXPECT_FALSE(noClip->GetGameObject().ActiveSelf());
}

TEST_F(SymbolInstancesTest, ARigMovedOutOfItsContainerGoesWithItsInstance) {
  GameObject* cameras = GameObject::Create("cameras");
  // The rig now hangs outside the instance's container, so destroying that container does not take
  // the cameras along; they have to be destroyed as well.
  reelset->camerasContainer = cameras;
  reelset->symbolCameraSetup = Rig();
  symbols->GetSymbolData(symbols->GetSymbolID("W"))->prefab3d = Gem(true, false);
  CellAt(0, 1).animated = true;
  Frame();
  ASSERT_EQ(cameras->GetTransform().ChildCount(), 1) << "the rig waits in the cameras' container";
  const platform::Handle<HVCameraController> rig = ByKey({0, 1})->cameras;
  // The animated instance cannot be reset, so it is dropped once its cell is gone.
  Replace(0, 1, "A");
  Frame();
  EXPECT_TRUE(Pool().empty());
  EXPECT_FALSE(rig) << "no camera is left rendering for a destroyed instance";
}

// ---- the controller and the rig's parts ------------------------------------------

class SymbolControllerTest : public ReelsetTestBase {
 protected:
  GameObject* Child(GameObject* parent, const char* name) {
    GameObject* g = GameObject::Create(name, parent);
    return g;
  }
};

TEST_F(SymbolControllerTest, AnimateThenResetPutsEverythingBack) {
  GameObject* root = GameObject::Create("gem");
  auto* c = root->AddComponent<SymbolController>();
  GameObject* toggled = Child(root, "toggled");
  GameObject* lit = Child(root, "lit");
  GameObject* dark = Child(root, "dark");
  GameObject* clip = Child(root, "clip");
  auto* anim = clip->AddComponent<platform::Animation>();
  anim->SetClip(platform::MakeAnimationClip("shine", 2));
  c->toggleState = {toggled};
  c->lightOnObjects = {lit};
  c->lightOffObjects = {dark};
  c->playAnimation = {clip};
  // Starts dark so that the reset has a light to turn back on.
  c->LightOff();
  EXPECT_FALSE(lit->ActiveSelf());
  EXPECT_TRUE(dark->ActiveSelf());
  c->Animate();
  // A second run would flip the toggled object back to active, which the check after the tick
  // would catch.
  c->Animate();  // a second one starts nothing
  EXPECT_TRUE(toggled->ActiveSelf()) << "not before the end of the frame";
  // A tick of 0 reaches the end of the frame, where the animation starts, without moving the
  // clip's time.
  platform::Engine::Tick(0);
  EXPECT_FALSE(toggled->ActiveSelf()) << "flipped once";
  EXPECT_TRUE(anim->IsPlaying());
  EXPECT_FLOAT_EQ(anim->State("shine")->Speed(), 1);
  // Half a second into the two-second clip, so a time of 0 afterwards proves a rewind.
  platform::Engine::Tick(0.5);
  c->ResetAnimation();
  platform::Engine::Tick(0);
  EXPECT_TRUE(toggled->ActiveSelf());
  EXPECT_FLOAT_EQ(anim->State("shine")->Time(), 0);
  EXPECT_FLOAT_EQ(anim->State("shine")->Speed(), 0);
  EXPECT_TRUE(lit->ActiveSelf());
  EXPECT_FALSE(dark->ActiveSelf());
  // If this reset ran, it would flip the toggled object to inactive again.
  c->ResetAnimation();  // not animated: nothing
  platform::Engine::Tick(0);
  EXPECT_TRUE(toggled->ActiveSelf());
}

TEST_F(SymbolControllerTest, SpeedsCountTheExistingAnimationsOnly) {
  ASSERT_TRUE(Build());
  GameObject* root = GameObject::Create("gem");
  auto* c = root->AddComponent<SymbolController>();
  c->owner = reelset;
  GameObject* gone = Child(root, "gone");
  GameObject* clip = Child(root, "clip");
  clip->AddComponent<platform::Animation>()->SetClip(platform::MakeAnimationClip("shine", 1));
  GameObject* machineAnim = Child(root, "animator");
  auto* animator = machineAnim->AddComponent<platform::Animator>();
  c->playAnimation = {gone, clip, machineAnim};
  // Two speeds for three entries, the first of which is destroyed below. Speeds go to the entries
  // that still exist, so the clip gets 2 and the animator 3; counting the lost entry would give
  // the clip 3.
  c->animationSpeed = {2, 3};
  platform::Engine::Destroy(gone);
  platform::Engine::Tick(0);
  // Plays at once, without waiting for the end of the frame as Animate does.
  c->AnimateNow();
  EXPECT_FLOAT_EQ(clip->GetComponent<platform::Animation>()->State("shine")->Speed(), 2);
  EXPECT_FLOAT_EQ(animator->Speed(), 3);
  EXPECT_EQ(animator->CurrentState(), "Default");
  // One spinning reel is enough for the owner to count as spinning, which changes the state the
  // animator is sent to.
  reelset->Spin(0, 10, true, false);
  c->AnimateNow();
  EXPECT_EQ(animator->CurrentState(), "Spinning") << "while its reelset spins";
}

TEST_F(SymbolControllerTest, TheViewportIsRebuiltOnlyWhenSomethingChanged) {
  GameObject* cam = GameObject::Create("camera");
  auto* camera = cam->AddComponent<platform::Camera>();
  auto* v = cam->AddComponent<OffsetViewport>();
  const platform::Mat4 plain =
      platform::Mat4::Perspective(camera->fieldOfView, camera->aspect, camera->nearClipPlane, camera->farClipPlane);
  v->offset = {3, 4};
  v->UpdateViewport();
  EXPECT_FALSE(camera->ProjectionMatrix() == plain);
  // A matrix no camera would compute, put in place to show whether the next update writes over it.
  platform::Mat4 marker;
  marker.m[0][0] = 42;
  camera->SetProjectionMatrix(marker);
  v->UpdateViewport();
  EXPECT_EQ(camera->ProjectionMatrix().m[0][0], 42) << "same offset, aspect and scale: untouched";
  // Back to no offset: the symmetric frustum of the camera's own field of view.
  camera->ResetProjectionMatrix();
  // The offset differs from the last one used, so this update does rebuild the matrix.
  v->offset = {0, 0};
  v->UpdateViewport();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(camera->ProjectionMatrix().m[i][j], plain.m[i][j], 1e-4f) << i << j;
  // A custom viewport moves the rectangle instead: 256 x 192 pixels at 768
  // high, centred, then shifted by a tenth of the screen.
  platform::Screen::SetSize(1024, 768);
  v->useCustomViewport = true;
  v->viewportSize = {256, 192};
  // The rectangle is 256 / 1024 = 0.25 wide and 192 / 768 = 0.25 high, so centring puts its corner
  // at (1 - 0.25) / 2 = 0.375. The offset adds 0.1 to x alone.
  v->offset = {1024 * OffsetViewport::pixelSize * 0.1f, 0};
  v->UpdateViewport();
  EXPECT_NEAR(camera->rect.w, 0.25f, kEps);
  EXPECT_NEAR(camera->rect.h, 0.25f, kEps);
  EXPECT_NEAR(camera->rect.x, 0.375f + 0.1f, kEps);
  EXPECT_NEAR(camera->rect.y, 0.375f, kEps);
}

TEST_F(SymbolControllerTest, RigDepthsComeBackAndADisabledRigIgnoresOffsets) {
  GameObject* root = GameObject::Create("rig");
  auto* rig = root->AddComponent<HVCameraController>();
  auto* camera = Child(root, "cam")->AddComponent<platform::Camera>();
  auto* v = camera->GetGameObject().AddComponent<OffsetViewport>();
  rig->clipCameras.emplace_back(camera);
  camera->depth = 3;
  rig->BringForward(0.5f);
  // Raises add up, 3 + 0.5 + 0.25 = 3.75, and the reset goes back to the depth before the first
  // raise, not the last.
  rig->BringForward(0.25f);
  EXPECT_FLOAT_EQ(camera->depth, 3.75f);
  rig->ResetDepth();
  EXPECT_FLOAT_EQ(camera->depth, 3);
  // A disabled rig does not pass the offset on to its viewports, so theirs stays at zero until it
  // is enabled and given a new one.
  rig->SetEnabled(false);
  rig->SetOffset(1, 1);
  EXPECT_EQ(v->offset, (platform::Vec2{0, 0}));
  rig->SetEnabled(true);
  rig->SetOffset(1, 2);
  EXPECT_EQ(v->offset, (platform::Vec2{1, 2}));
}

TEST_F(SymbolControllerTest, MoveToReelsetPositionCorrectsForTheParentsScales) {
  ASSERT_TRUE(Build());
  GameObject* frame = GameObject::Create("frame");
  frame->GetTransform().SetLocalPosition({1, 0, 0});
  frame->GetTransform().SetLocalScale({2, 2, 2});
  machine->SetParent(frame);
  GameObject* layer = GameObject::Create("layer");
  layer->GetTransform().SetLocalScale({2, 2, 2});
  GameObject* effect = GameObject::Create("effect", layer);
  // World point (2, 1); under a parent scaled 2 that is (1, 0.5); the
  // correction k = 1 - 1 / 2 adds (1 + 0.5 x 2) x k and (0 + 0.5 x 2) x k.
  const Vec3 p = Reelsets::HVComponentExtensions::MoveToReelsetPosition(*reelset, *effect, *reelset, {0.5f, 0.5f, 0});
  // The sums are 1 + 2 x 0.5 = 2 and 0.5 + 1 x 0.5 = 1.
  EXPECT_NEAR(p.x, 2, kEps);
  EXPECT_NEAR(p.y, 1, kEps);
  EXPECT_EQ(p.z, 0);
  // The correction divides by the parent's scale, so a scale of zero needs handling of its own.
  // The test asks only for finite numbers, not for a certain place.
  layer->GetTransform().SetLocalScale({0, 0, 0});
  const Vec3 q = Reelsets::HVComponentExtensions::MoveToReelsetPosition(*reelset, *effect, *reelset, {0.5f, 0.5f, 0});
  EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << "a parent scaled to nothing";
}

}  // namespace
}  // namespace HVEngine::Reelsets::testing
