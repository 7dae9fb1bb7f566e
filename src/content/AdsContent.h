#pragma once
// The advert manager's scene object and its advert-break panels.

namespace rr {

class World;

// "MyAdmobAds_Manager" with its fields and the `AdBreak` / `AdBreakOpenAd`
// templates. Every scene carries one; the copy in a later scene removes itself.
void addAdvertManager(World& world);

}  // namespace rr
