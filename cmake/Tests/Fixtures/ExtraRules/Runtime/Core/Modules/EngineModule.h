#pragma once
// The fixture's module registration header.
