#pragma once
// A helper of the backend's own tests.
