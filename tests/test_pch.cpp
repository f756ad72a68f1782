// Compiled only to make the precompiled header the test programs share.
int main()
{
    return 0;
}
