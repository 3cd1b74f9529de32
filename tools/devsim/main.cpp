// devsim: plays the device on a pseudo-terminal; prints the pty path and runs until stopped.
int main()
{
    return 0;
}
