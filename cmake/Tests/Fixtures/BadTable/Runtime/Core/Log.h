#pragma once
// The fixture's lowest header.
