#pragma once
// The game's tolerant comparisons of amounts, coordinates and times: nearly equal means the
// difference lies strictly between -0.001 and 0.001 in double precision, so NaN never is.
struct FloatCompare
{
    static bool NearlyEqual(double a, double b)
    {
        const double d = a - b;
        return d > -0.001 && d < 0.001;
    }
    static bool LessOrNearlyEqual(double a, double b) { return a < b || NearlyEqual(a, b); }
    static bool ClearlyLess(double a, double b) { return !NearlyEqual(a, b) && a < b; }
    static bool GreaterOrNearlyEqual(double a, double b) { return a > b || NearlyEqual(a, b); }
    static bool ClearlyGreater(double a, double b) { return !NearlyEqual(a, b) && a > b; }
};
