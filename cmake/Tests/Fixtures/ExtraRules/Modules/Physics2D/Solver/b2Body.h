#pragma once
// A solver header.
