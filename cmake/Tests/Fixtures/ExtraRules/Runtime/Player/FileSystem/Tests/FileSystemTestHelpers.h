#pragma once
// A helper of the file system's tests.
