#pragma once
// The backend.
