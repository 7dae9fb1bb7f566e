// The display models look like what the ride builds and carry nothing of the
// ride's machinery.

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "bike/BikeFixture.h"
#include "content/bikes/BikeDisplay.h"
#include "platform/anim/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace rr::test {
namespace {

using Look = std::tuple<std::string, Color, size_t>;  // part name, paint, vertices

// Every drawn part below `root`, leaving out the subtree named `skip`.
void collectLooks(const Transform& t, std::string_view skip, std::vector<Look>& out) {
  // Returns before the children are visited, so the whole subtree is left out and not just the
  // named object.
  if (t.gameObject().name() == skip) return;
  if (const MeshRenderer* r = t.gameObject().getComponent<MeshRenderer>())
    out.emplace_back(t.gameObject().name(), r->sharedMaterial()->color(),
                     r->mesh()->positions.size());
  // Runs for objects without a renderer too, as these may only group drawn parts further down.
  for (const Transform* child : t.children()) collectLooks(*child, skip, out);
}

// Sorts the parts so that two models compare equal whatever order their children were added in.
// Parts with the same name, such as a pair, are ordered by paint and then by vertex count, so they
// line up as well.
std::vector<Look> looksOf(const GameObject& root, std::string_view skip = {}) {
  std::vector<Look> out;
  collectLooks(root.transform(), skip, out);
  std::sort(out.begin(), out.end(), [](const Look& a, const Look& b) {
    const Color& ca = std::get<1>(a);
    const Color& cb = std::get<1>(b);
    return std::tie(std::get<0>(a), ca.r, ca.g, ca.b, std::get<2>(a)) <
           std::tie(std::get<0>(b), cb.r, cb.g, cb.b, std::get<2>(b));
  });
  return out;
}

// Nothing but renderers (and, for riders, the dance controller) anywhere below `root`.
void expectOnlyLooks(const GameObject& root) {
  for (const Component* c : root.getComponentsInChildren<Component>(true)) {
    const std::string_view type = c->typeName();
    EXPECT_TRUE(type == "MeshRenderer" || type == "Animator")
        << c->gameObject().path() << ": " << type;
  }
}

class BikeDisplayTest : public BikeFixture {};

TEST_F(BikeDisplayTest, EachBikeLooksLikeTheRiddenOneWithoutAnyOfItsPhysics) {
  const std::vector<Template> templates = makeBikeTemplates();
  // The loop indexes templates by bike number, so a difference in the counts has to stop the test
  // here.
  ASSERT_EQ(static_cast<size_t>(bikeCount()), templates.size());
  for (int i = 0; i < bikeCount(); ++i) {
    SCOPED_TRACE(bikeName(i));
    GameObject& ridden =
        *world().instantiate(templates[static_cast<size_t>(i)],
                             {30.f * static_cast<float>(i), 0, 0}, Quaternion::identity());
    // Each pair stands 30 units along x from the next, with the display model 10 units along z
    // from the ridden one, which keeps the models apart.
    GameObject& shown = buildBikeDisplay(world(), i, {30.f * static_cast<float>(i), 0, 10}, 0);
    EXPECT_EQ(shown.name(), ridden.name());
    const std::vector<Look> looks = looksOf(shown);
    // Guards the comparison below, which two empty lists would also pass.
    EXPECT_GT(looks.size(), 15u);
    EXPECT_EQ(looks, looksOf(ridden, "Biker"));  // the rider is the rider garage's business
    expectOnlyLooks(shown);
    // The wheels stand where the ridden bike's do.
    for (const char* wheel : {"frontWheel", "rearWheel"})
      EXPECT_EQ(shown.transform().find(wheel)->localPosition(),
                ridden.transform().find(wheel)->localPosition());
  }
}

TEST_F(BikeDisplayTest, ARiderDancesWithTheArmsOverTheHelmetAndStandsWithThemDown) {
  GameObject& rider = buildRiderDisplay(world(), 0, {0, 0, 0});
  expectOnlyLooks(rider);
  Animator& animator = *rider.getComponent<Animator>();
  const Transform& glove = *rider.transform().find("Hips/Spine/LeftArm/LeftForeArm/Glove");
  const Transform& helmet = *rider.transform().find("Hips/Spine/Head/Helmet");
  // A pose reaches the transforms only when the animator advances, so each setBool below is
  // followed by an advance before the glove is read.
  animator.advance(0.01f);
  EXPECT_LT(glove.position().y, 1.2f);
  animator.setBool("Dance", true);
  animator.advance(0.01f);
  // One advance of 0.01 s is enough to raise the arms, and likewise to lower them again, so the
  // test needs no time for a blend between the poses.
  EXPECT_GT(glove.position().y, helmet.position().y);
  animator.setBool("Dance", false);
  animator.advance(0.01f);
  EXPECT_LT(glove.position().y, 1.2f);
}

}  // namespace
}  // namespace rr::test
