#pragma once
// The exchange sort the gradient code uses for its keys and baked times: stable,
// allocation-free and fine for the at most sixteen entries it sees.

// greater(j) tells whether entry j must move behind entry j + 1; swap(j) exchanges them.
template <typename Greater, typename Swap> void GradientExchangeSort(int count, Greater greater, Swap swap)
{
    if (count < 2)
        return;
    int j = 0;
    for (;;)
    {
        if (greater(j))
        {
            swap(j);
            if (j > 0)
                j -= 2;
        }
        if (j + 2 >= count)
            break;
        ++j;
    }
}
