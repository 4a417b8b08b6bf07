#pragma once
// The start overlay every level's scene host fades out as the level starts: a sheet of the levels'
// paper colour over the whole view, which the host's tween takes from opaque to clear in a second.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace DemoAuthoring
{
class DemoFile;
}

// Into the resources file at local IDs from kStartOverlayLocalID to kStartOverlayLocalID + 5; false
// (said why) when its shader is missing.
bool AddStartOverlayResource(DemoAuthoring::DemoFile& resources);
// Its resource path, which the scene host loads.
void AppendStartOverlayPath(std::vector<std::pair<std::string, int64_t>>& paths);

const int64_t kStartOverlayLocalID = 900;
