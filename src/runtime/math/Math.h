#pragma once

// Every math type at once, for code that uses several.
#include "runtime/math/Bounds.h"
#include "runtime/math/Color.h"
#include "runtime/math/Mathf.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Ray.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"
